#pragma once
// Linux backend: the SCSI commands go through the SCSI generic SG_IO request on the CD/DVD
// device files /dev/sr0, /dev/sr1, ...

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "drive/drive_entry.h"
#include "drive/drive_table.h"
#include "drive/scsi_drive.h"
#include "drive/sg/sg_system.h"

namespace reelout {

struct SgDriveEntry {
  uint32_t number = 0;  // n of /dev/srn
  DriveEntry texts;
};

// The numbers n of the names "srn" in a directory listing, in ascending order.
std::vector<uint32_t> CdDeviceNumbers(const std::vector<std::string>& names);
std::string CdDevicePath(uint32_t number);

class CSgDrive : public ScsiDrive {
 public:
  explicit CSgDrive(std::unique_ptr<SgSystem> system);
  ~CSgDrive() override;

  bool SelectDriveLetter(char letter) override;
  void SelectTarget(uint8_t adapter, uint8_t target, uint8_t lun) override;
  void ListDrives() override;
  bool SelectListedEntry(int row) override;
  bool SelectDevice(const std::string& device) override;

  void CloseDevice();
  const DriveTable<SgDriveEntry>& Entries() const { return table_; }

 protected:
  ScsiResult SendCommand(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                         uint32_t timeoutSeconds) override;

 private:
  ScsiResult SendOn(int fd, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                    uint32_t timeoutSeconds);
  uint8_t InquireDeviceType(const std::string& path);
  void CloseDeviceLocked();

  std::unique_ptr<SgSystem> system_;
  // Held while a command runs and while the device changes, so a selection from the
  // user-interface thread never closes the descriptor under a command of the worker.
  std::mutex deviceMutex_;
  int deviceFd_ = -1;
  TransferBuffer<143> inquiryStorage_;
  const uint8_t* inquiryData = nullptr;
  DriveTable<SgDriveEntry> table_;
};

}  // namespace reelout
