#pragma once
// How a front end chooses the CD/DVD device a drive reads: the desktop programs' drive
// selection dialogs and reelout-cli all go through this one interface, which every real-drive
// backend implements.

#include <functional>
#include <string>
#include <vector>

#include "drive/disc_drive.h"

namespace reelout {

// The rows of the drive list: row i is listed device i, or the placeholder row alone when no
// device was found; and the row the list starts with selected.
struct DriveListing {
  std::vector<std::string> rows;
  int selectedRow = 0;
};

// Why a backend cannot work at all, found when it was made: the ASPI library is missing (or
// lacks its entry points), or it reports no usable host adapter. The drive lives on with only
// the placeholder row; the desktop programs show the failure's message and end.
enum class DriveFailure { kNone, kLibraryMissing, kNoAdapter };

// The message the user is shown for a failure; empty for kNone.
std::string DriveFailureMessage(DriveFailure failure);

class SelectableDrive : public CDiscDrive {
 public:
  // Shows one message of the drive modally and returns when the user has closed it.
  using MessageHandler = std::function<void(const std::string&)>;

  // Finds the CD/DVD devices and returns their rows.
  virtual DriveListing ListDrives() = 0;
  // Selects the device of list row `row` of the last ListDrives; false (and no device in use
  // where the backend can drop it) for the placeholder row, no selection (-1) or a row beyond.
  virtual bool SelectListedEntry(int row) = 0;
  // Selects a device by its name on this system: "/dev/sr0", "E:".
  virtual bool SelectDevice(const std::string& device) = 0;
  // Lets go of the device in use where the backend holds one open, so that only a confirmed
  // choice leaves a device in use: the drive selection dialogs do so each time they open.
  virtual void CloseDevice() = 0;
  virtual DriveFailure Failure() const { return DriveFailure::kNone; }

  // Where the messages a command shows while it runs go (the ASPI time-out), on the thread
  // that runs the command; unset, to standard error. Set before the first command.
  void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }

 protected:
  void ShowMessage(const std::string& text) const;

 private:
  MessageHandler messageHandler_;
};

// The first CD/DVD drive found; false when there is none.
bool SelectFirstDrive(SelectableDrive& drive);

}  // namespace reelout
