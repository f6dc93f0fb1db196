#pragma once
// Windows NT backend: the SCSI commands go through the pass-through requests of a drive
// letter's volume device "\\.\E:".

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "drive/drive_entry.h"
#include "drive/drive_table.h"
#include "drive/scsi_drive.h"
#include "drive/spti/spti_system.h"

namespace reelout {

struct SptiDriveEntry {
  char letter = 0;
  DriveEntry texts;
};

// "\\.\%c:"
std::string VolumeDevicePath(char letter);

class CSptiDrive : public ScsiDrive {
 public:
  explicit CSptiDrive(std::unique_ptr<SptiSystem> system);
  ~CSptiDrive() override;

  bool SelectDriveLetter(char letter) override;
  void SelectTarget(uint8_t adapter, uint8_t target, uint8_t lun) override;
  void ListDrives() override;
  bool SelectListedEntry(int row) override;
  // "E:" or "e:".
  bool SelectDevice(const std::string& device) override;

  void CloseDevice();
  const DriveTable<SptiDriveEntry>& Entries() const { return table_; }

 protected:
  ScsiResult SendCommand(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                         uint32_t timeoutSeconds) override;

 private:
  ScsiResult SendBuffered(DeviceHandle handle, const ScsiCdb& cdb, uint32_t timeoutSeconds);
  ScsiResult SendDirect(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                        uint32_t timeoutSeconds);
  uint8_t InquireDeviceType(const std::string& path);
  void CloseDeviceLocked();

  std::unique_ptr<SptiSystem> system_;
  // Held while a command runs and while the device changes, so a selection from the
  // user-interface thread never closes the handle under a command of the worker.
  std::mutex deviceMutex_;
  DeviceHandle deviceHandle = kInvalidDeviceHandle;
  TransferBuffer<143> inquiryStorage_;
  const uint8_t* inquiryData = nullptr;
  DriveTable<SptiDriveEntry> table_;
};

}  // namespace reelout
