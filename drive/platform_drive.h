#pragma once
// What the front ends call to reach a real drive: the backend of this system, listing its
// drives into rows, and choosing one by row or by name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drive/aspi/aspi_system.h"
#include "drive/disc_drive.h"

namespace reelout {

// Collects the rows a ListDrives produces, for a front end without a drop-down list.
class DriveRowList : public DriveListControl {
 public:
  void AddRow(const std::string& text) override { rows_.push_back(text); }
  void SelectRow(int row) override { selected_ = row; }
  int SelectedRow() const override { return selected_; }
  const std::vector<std::string>& Rows() const { return rows_; }

 private:
  std::vector<std::string> rows_;
  int selected_ = -1;
};

enum class DriveBackend { kSg, kPassThrough, kAspi };

// Windows: the pass-through backend on the NT platform (platform id 2), ASPI on any other.
DriveBackend BackendForPlatform(uint32_t platformId);

// Linux: the SCSI generic backend; Windows: chosen by the platform the system reports. The
// front end's callbacks serve the ASPI backend's messages and its request to close.
std::unique_ptr<CDiscDrive> CreatePlatformDrive(AspiFrontEnd frontEnd = {});

// Lists the drives through a row collector and returns the rows; the drive's own driveList
// is left as it was.
std::vector<std::string> ListDriveRows(CDiscDrive& drive);
// After ListDrives: selects the device of list row `row`. False for the placeholder row, no
// selection, a row beyond the list, or a drive that cannot be chosen by row.
bool SelectListedDrive(CDiscDrive& drive, int row);
// Linux "/dev/sr0"; Windows "E:" or "e:".
bool SelectDevicePath(CDiscDrive& drive, const std::string& device);
// The first CD/DVD drive found; false when there is none.
bool SelectFirstDrive(CDiscDrive& drive);
// Closes the device the drive holds open, if it holds one: the drive selection dialog does so
// each time it opens, so that only a confirmed choice leaves a device in use.
void CloseSelectedDevice(CDiscDrive& drive);

}  // namespace reelout
