#pragma once
// Linux backend: the SCSI commands go through the SCSI generic SG_IO request on the CD/DVD
// device files /dev/sr0, /dev/sr1, ...

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drive/drive_entry.h"
#include "drive/drive_table.h"
#include "drive/open_device_drive.h"
#include "drive/sg/sg_system.h"

namespace reelout {

struct SgDriveEntry {
  uint32_t number = 0;  // n of /dev/srn
  DriveEntry texts;
};

// The numbers n of the names "srn" in a directory listing, in ascending order.
std::vector<uint32_t> CdDeviceNumbers(const std::vector<std::string>& names);
std::string CdDevicePath(uint32_t number);

class CSgDrive : public OpenDeviceDrive<int, -1> {
 public:
  explicit CSgDrive(std::unique_ptr<SgSystem> system);
  ~CSgDrive() override;

  void ListDrives() override;
  bool SelectListedEntry(int row) override;
  // Any device file that takes SG_IO requests: "/dev/sr0".
  bool SelectDevice(const std::string& device) override;

  const DriveTable<SgDriveEntry>& Entries() const { return table_; }

 protected:
  int OpenHandle(const std::string& path) override;
  void CloseHandle(int fd) override;
  ScsiReply SendOn(int fd, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                   uint32_t timeoutSeconds) override;

 private:
  std::unique_ptr<SgSystem> system_;
  DriveTable<SgDriveEntry> table_;
};

}  // namespace reelout
