#pragma once
// How SCSI commands reach the devices of one system, and how its devices are found: the one
// part of a real-drive backend that differs between systems. ScsiDrive speaks in commands and
// hands each of them to its transport.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drive/scsi_command.h"
#include "drive/selectable_drive.h"

namespace reelout {

// Where a device is, as its transport reaches it: the path of a device file ("/dev/sr0",
// "\\.\E:") or an ASPI host adapter, target and LUN.
struct ScsiAddress {
  std::string path;
  uint8_t adapter = 0;
  uint8_t target = 0;
  uint8_t lun = 0;
};

// A transport is used by one command at a time; ScsiDrive sees to that.
class ScsiTransport {
 public:
  virtual ~ScsiTransport() = default;

  // Makes the device at address the one in use, letting go of the one before; false when it
  // cannot be reached.
  virtual bool Open(const ScsiAddress& address) = 0;
  // Lets go of the device in use where the system holds it open: every command is then
  // rejected until the next Open.
  virtual void Close() = 0;
  // Sends cdb to the device in use; when length is not 0, `data` (16-byte aligned) receives up
  // to `length` bytes.
  virtual ScsiReply Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                         uint32_t timeoutSeconds) = 0;

  // The device scan: the addresses worth asking, in this system's search order.
  virtual std::vector<ScsiAddress> FindDevices() = 0;
  // Sends cdb to the device at address on a route of its own that leaves the device in use
  // alone: how a scan asks a device what it is.
  virtual ScsiReply SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data,
                           uint32_t length, uint32_t timeoutSeconds) = 0;
  // What the row of a listed device shows in brackets: its path, or its drive letter "E:".
  virtual std::string RowAddress(const ScsiAddress& address) = 0;
  // The device a name stands for on this system ("/dev/sr0", "E:"); none when the name means
  // nothing here or only a listing can tell (the drive letters of ASPI).
  virtual std::optional<ScsiAddress> AddressOfName(const std::string& name) = 0;

  virtual DriveFailure Failure() const { return DriveFailure::kNone; }
};

}  // namespace reelout
