#pragma once
// The drive in use for both desktop programs: the system's CD/DVD backend, or a disc image the
// user named. A typed name means what ClassifySource says it means on this system.

#include <filesystem>
#include <memory>

#include "drive/drive_front_end.h"
#include "drive/source_choice.h"

namespace reelout {

// The system's CD/DVD backend; its messages go to standard error.
std::unique_ptr<SelectableDrive> MakeSystemDrive();

class DriveChoice : public SourceChoice {
 public:
  explicit DriveChoice(BackendFactory factory = MakeSystemDrive);
  // The system's backend, its messages and its request to close served by frontEnd.
  explicit DriveChoice(DriveFrontEnd frontEnd);

  // The image in use, empty while a drive is.
  std::filesystem::path CurrentImage() const { return ImagePath(); }
  // Chooses the device or the image file source names; false (nothing changed) when it can
  // be opened as neither.
  bool SelectSource(const std::filesystem::path& source);
};

}  // namespace reelout
