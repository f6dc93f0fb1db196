#pragma once
// The Windows NT transport: every command is a SCSI pass-through request on a drive letter's
// volume device "\\.\E:", and the devices are the letters the system calls CD-ROM drives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drive/device_file.h"
#include "drive/scsi_transport.h"
#include "drive/spti/spti_system.h"

namespace reelout {

// "\\.\%c:"
std::string VolumeDevicePath(char letter);

class SptiTransport : public ScsiTransport {
 public:
  explicit SptiTransport(std::unique_ptr<SptiSystem> system);

  bool Open(const ScsiAddress& address) override;
  void Close() override;
  ScsiReply Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                 uint32_t timeoutSeconds) override;

  std::vector<ScsiAddress> FindDevices() override;
  ScsiReply SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds) override;
  // The letter of the volume device, "E:".
  std::string RowAddress(const ScsiAddress& address) override;
  // "E:" or "e:".
  std::optional<ScsiAddress> AddressOfName(const std::string& name) override;

 private:
  // TEST UNIT READY, the one command without data, takes the buffered request; every other
  // command the direct one.
  ScsiReply SendOn(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds);
  ScsiReply SendBuffered(DeviceHandle handle, const ScsiCdb& cdb, uint32_t timeoutSeconds);
  ScsiReply SendDirect(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                       uint32_t timeoutSeconds);

  std::unique_ptr<SptiSystem> system_;
  DeviceFile<SptiSystem, DeviceHandle, kInvalidDeviceHandle> device_;
};

}  // namespace reelout
