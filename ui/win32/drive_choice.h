#pragma once
// The drive in use, as the Windows front end speaks of it: its texts are wide strings, a typed
// drive is named by its letter ("E:"), and the backend is the one the system's platform calls
// for.

#include <functional>
#include <string>

#include "drive/source_choice.h"

namespace reelout {

class DriveChoice : public SourceChoice {
 public:
  // How the program shows a drive's message in a stop box, and how it ends.
  struct FrontEnd {
    std::function<void(const std::string&)> showMessage;
    std::function<void()> closeMainWindow;
  };
  // A backend that cannot work at all (the ASPI library missing) has its message shown when it
  // is made, and the program then ends.
  explicit DriveChoice(FrontEnd frontEnd);

  // The image in use, empty while a drive is.
  std::wstring CurrentImage() const;
  // Chooses an image file or a drive named by its letter ("E:"); false (nothing changed) when
  // the text names neither or it cannot be opened.
  bool SelectSource(const std::wstring& text);
};

}  // namespace reelout
