#pragma once
// How a front end chooses the CD/DVD device a drive reads: the desktop programs' drive
// selection dialogs and reelout-cli all go through this one interface, which every real-drive
// backend implements.

#include <string>
#include <vector>

#include "drive/disc_drive.h"

namespace reelout {

// The drop-down list of the drive selection dialog, as a drive fills it.
class DriveListControl {
 public:
  virtual ~DriveListControl() = default;
  virtual void AddRow(const std::string& text) = 0;
  virtual void SelectRow(int row) = 0;
  virtual int SelectedRow() const = 0;  // -1 when no row is selected
};

class SelectableDrive : public CDiscDrive {
 public:
  // Finds the CD/DVD devices and fills driveList: row i is device i, the placeholder row when
  // none was found; row 0 is selected at the end.
  virtual void ListDrives() = 0;
  // Selects the device of list row `row` of the last ListDrives; false (and no device in use
  // where the backend can drop it) for the placeholder row, no selection or a row beyond.
  virtual bool SelectListedEntry(int row) = 0;
  // Selects a device by its name on this system: "/dev/sr0", "E:".
  virtual bool SelectDevice(const std::string& device) = 0;
  // Lets go of the device in use where the backend holds one open, so that only a confirmed
  // choice leaves a device in use: the drive selection dialogs do so each time they open.
  virtual void CloseDevice() = 0;

  DriveListControl* driveList = nullptr;
};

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

// Lists the drives through a row collector and returns the rows; the drive's own driveList
// is left as it was.
std::vector<std::string> ListDriveRows(SelectableDrive& drive);
// The first CD/DVD drive found; false when there is none.
bool SelectFirstDrive(SelectableDrive& drive);

}  // namespace reelout
