/*
 * Runs a drive's own ListDrives with a temporary collector, so row 0 refers to a fresh listing
 * when the first drive is selected.
 */
#include "drive/selectable_drive.h"

namespace reelout {

std::vector<std::string> ListDriveRows(SelectableDrive& drive) {
  DriveRowList rows;
  DriveListControl* previous = drive.driveList;
  drive.driveList = &rows;
  drive.ListDrives();
  drive.driveList = previous;
  return rows.Rows();
}

bool SelectFirstDrive(SelectableDrive& drive) {
  ListDriveRows(drive);
  return drive.SelectListedEntry(0);
}

}  // namespace reelout
