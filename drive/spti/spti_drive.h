#pragma once
// Windows NT backend: the SCSI commands go through the pass-through requests of a drive
// letter's volume device "\\.\E:".

#include <cstdint>
#include <memory>
#include <string>

#include "drive/drive_entry.h"
#include "drive/drive_table.h"
#include "drive/open_device_drive.h"
#include "drive/spti/spti_system.h"

namespace reelout {

struct SptiDriveEntry {
  char letter = 0;
  DriveEntry texts;
};

// "\\.\%c:"
std::string VolumeDevicePath(char letter);

class CSptiDrive : public OpenDeviceDrive<DeviceHandle, kInvalidDeviceHandle> {
 public:
  explicit CSptiDrive(std::unique_ptr<SptiSystem> system);
  ~CSptiDrive() override;

  void ListDrives() override;
  bool SelectListedEntry(int row) override;
  // "E:" or "e:".
  bool SelectDevice(const std::string& device) override;

  // Opens the volume device of a drive letter.
  bool SelectDriveLetter(char letter);
  const DriveTable<SptiDriveEntry>& Entries() const { return table_; }

 protected:
  DeviceHandle OpenHandle(const std::string& path) override;
  void CloseHandle(DeviceHandle handle) override;
  // TEST UNIT READY, the one command without data, takes the buffered request; every other
  // command the direct one.
  ScsiReply SendOn(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds) override;

 private:
  ScsiReply SendBuffered(DeviceHandle handle, const ScsiCdb& cdb, uint32_t timeoutSeconds);
  ScsiReply SendDirect(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                       uint32_t timeoutSeconds);

  std::unique_ptr<SptiSystem> system_;
  DriveTable<SptiDriveEntry> table_;
};

}  // namespace reelout
