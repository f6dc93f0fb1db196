#pragma once
// The drive in use, as the Windows front end speaks of it: its texts are wide strings, a typed
// drive is named by its letter ("E:"), and the backend is the one the system's platform calls
// for.

#include <string>

#include "drive/drive_front_end.h"
#include "drive/source_choice.h"

namespace reelout {

class DriveChoice : public SourceChoice {
 public:
  // frontEnd: the ASPI backend's messages and its request to close the main window.
  explicit DriveChoice(DriveFrontEnd frontEnd);

  // The image in use, empty while a drive is.
  std::wstring CurrentImage() const;
  // Chooses an image file or a drive named by its letter ("E:"); false (nothing changed) when
  // the text names neither or it cannot be opened.
  bool SelectSource(const std::wstring& text);
};

}  // namespace reelout
