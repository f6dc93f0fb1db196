#pragma once
// The Linux transport: every command is one SCSI generic SG_IO request on a CD/DVD device
// file, and the devices are the files /dev/sr0, /dev/sr1, ...

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drive/device_file.h"
#include "drive/scsi_transport.h"
#include "drive/sg/sg_system.h"

namespace reelout {

// The numbers n of the names "srn" in a directory listing, in ascending order.
std::vector<uint32_t> CdDeviceNumbers(const std::vector<std::string>& names);
std::string CdDevicePath(uint32_t number);

class SgTransport : public ScsiTransport {
 public:
  explicit SgTransport(std::unique_ptr<SgSystem> system);

  // Any device file that takes SG_IO requests.
  bool Open(const ScsiAddress& address) override;
  void Close() override;
  ScsiReply Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                 uint32_t timeoutSeconds) override;

  std::vector<ScsiAddress> FindDevices() override;
  ScsiReply SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds) override;
  std::string RowAddress(const ScsiAddress& address) override { return address.path; }
  std::optional<ScsiAddress> AddressOfName(const std::string& name) override {
    return ScsiAddress{name};
  }

 private:
  ScsiReply SendOn(int fd, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds);

  std::unique_ptr<SgSystem> system_;
  DeviceFile<SgSystem, int, -1> device_;
};

}  // namespace reelout
