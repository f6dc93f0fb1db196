#pragma once
// A transport in front of fake devices, and a drive over it: the command layer seen with
// nothing of a system's own between it and the devices.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drive/scsi_drive.h"
#include "drive/scsi_transport.h"
#include "tests/drive/fake_scsi_device.h"

namespace reelout::testing {

class FakeScsiTransport : public ScsiTransport {
 public:
  explicit FakeScsiTransport(FakeScsiDevice* device = nullptr) : inUse(device) {}

  bool Open(const ScsiAddress& address) override;
  void Close() override { inUse = nullptr; }
  ScsiReply Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                 uint32_t timeoutSeconds) override;
  std::vector<ScsiAddress> FindDevices() override;
  ScsiReply SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds) override;
  std::string RowAddress(const ScsiAddress& address) override { return address.path; }
  std::optional<ScsiAddress> AddressOfName(const std::string& name) override;

  // The devices a scan finds, by path, in its order; null: found but not reachable.
  std::vector<std::pair<std::string, FakeScsiDevice*>> devices;
  // False: the system names no device itself, only a listing can.
  bool resolvesNames = true;
  FakeScsiDevice* inUse;
  // False: every command to the device in use is rejected before it reaches it.
  bool connected = true;
  struct Sent {
    uint32_t length;
    uint32_t timeout;
    bool aligned;
  };
  std::vector<Sent> sent;  // what Send was handed, in order

 private:
  FakeScsiDevice* Find(const std::string& path) const;
};

// A drive over a FakeScsiTransport that sends to `device` from the start.
class DirectDrive : public ScsiDrive {
 public:
  explicit DirectDrive(FakeScsiDevice* device = nullptr)
      : ScsiDrive(std::make_unique<FakeScsiTransport>(device)) {}
  FakeScsiTransport& Fake() { return static_cast<FakeScsiTransport&>(Transport()); }
};

}  // namespace reelout::testing
