#pragma once
// The drive in use for both desktop programs: the system's CD/DVD backend, or a disc image the
// user named. A typed name means what ClassifySource says it means on this system.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "drive/source_choice.h"

namespace reelout {

// The system's CD/DVD backend; its messages go to standard error.
std::unique_ptr<SelectableDrive> MakeSystemDrive();

class DriveChoice : public SourceChoice {
 public:
  // How a program shows a drive's message in a stop box, and how it ends.
  struct FrontEnd {
    std::function<void(const std::string&)> showMessage;
    std::function<void()> closeMainWindow;
  };

  explicit DriveChoice(BackendFactory factory = MakeSystemDrive);
  // The system's backend with its messages shown by frontEnd. A backend that cannot work at
  // all (the ASPI library missing) has its message shown when it is made, and the program
  // then ends.
  explicit DriveChoice(FrontEnd frontEnd);

  // The image in use, empty while a drive is.
  std::filesystem::path CurrentImage() const { return ImagePath(); }
  // Chooses the device or the image file source names; false (nothing changed) when it can
  // be opened as neither.
  bool SelectSource(const std::filesystem::path& source);
};

}  // namespace reelout
