/*
 * Turns a backend's failure into the user's text, sends drive messages to the handler or standard
 * error, and picks the default drive.
 */
#include "drive/selectable_drive.h"

#include <cstdio>

namespace reelout {

std::string DriveFailureMessage(DriveFailure failure) {
  switch (failure) {
    case DriveFailure::kLibraryMissing:
      return "WNASPI32.DLL not found. Exit program.";
    case DriveFailure::kNoAdapter:
      return "SCSI device not found.";
    case DriveFailure::kNone:
      break;
  }
  return {};
}

void SelectableDrive::ShowMessage(const std::string& text) const {
  if (messageHandler_) {
    messageHandler_(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

bool SelectFirstDrive(SelectableDrive& drive) {
  // The listing must come first because SelectListedEntry takes a row of the last ListDrives.
  return drive.SelectListedEntry(drive.ListDrives().selectedRow);
}

}  // namespace reelout
