/*
 * Connects the drive code to fake devices without any system interface between them. Open picks
 * the device that Send then talks to, while FindDevices and SendTo serve a scan and leave that
 * choice alone. Both sending paths run the command on the fake and turn its answer into a
 * ScsiReply through ReplyOf.
 */
#include "tests/drive/fake_scsi_transport.h"

namespace reelout::testing {

namespace {

ScsiReply ReplyOf(FakeScsiDevice& device, DeviceAnswer answer) {
  ScsiReply reply;
  switch (answer) {
    case DeviceAnswer::kGood:
      reply.result = ScsiResult::kOk;
      reply.transferred = device.transferred;
      break;
    case DeviceAnswer::kCheckCondition:
      reply.result = ScsiResult::kFailed;
      reply.senseKey = SenseKey(device.sense.data(), device.sense.size());
      break;
    case DeviceAnswer::kNoAnswer:
      // The reply keeps its initial state, the same one that Send returns when no device is
      // reached.
      break;
  }
  return reply;
}

}  // namespace

FakeScsiDevice* FakeScsiTransport::Find(const std::string& path) const {
  for (const auto& [devicePath, device] : devices) {
    if (devicePath == path) return device;
  }
  return nullptr;
}

bool FakeScsiTransport::Open(const ScsiAddress& address) {
  // Assigned even when nothing is found, so a failed Open leaves no device in use instead of the
  // previous one.
  inUse = Find(address.path);
  return inUse != nullptr;
}

ScsiReply FakeScsiTransport::Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                                  uint32_t timeoutSeconds) {
  // Noted before the connection is checked, so `sent` also holds commands that no device received.
  sent.push_back({length, timeoutSeconds, IsAligned16(data)});
  if (!connected || !inUse) return {};
  return ReplyOf(*inUse, inUse->Execute(cdb.bytes.data(), data, length));
}

std::vector<ScsiAddress> FakeScsiTransport::FindDevices() {
  std::vector<ScsiAddress> found;
  for (const auto& device : devices) found.push_back({device.first});
  return found;
}

ScsiReply FakeScsiTransport::SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data,
                                    uint32_t length, uint32_t) {
  FakeScsiDevice* device = Find(address.path);
  if (!device) return {};
  return ReplyOf(*device, device->Execute(cdb.bytes.data(), data, length));
}

std::optional<ScsiAddress> FakeScsiTransport::AddressOfName(const std::string& name) {
  if (!resolvesNames) return std::nullopt;
  return ScsiAddress{name};
}

}  // namespace reelout::testing
