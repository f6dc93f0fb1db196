#pragma once
// The drive in use, as the Qt front end speaks of it: its texts are QStrings, and a typed
// device is named by its path ("/dev/sr1").

#include <QString>
#include <memory>

#include "drive/platform_drive.h"
#include "drive/source_choice.h"

namespace reelout {

// The system's CD/DVD backend; its messages go to standard error.
std::unique_ptr<SelectableDrive> MakeSystemDrive();

class DriveChoice : public SourceChoice {
 public:
  explicit DriveChoice(BackendFactory factory = MakeSystemDrive);

  // The image in use, empty while a drive is.
  QString CurrentImage() const;
  // Chooses an image file or a device named by path; false (nothing changed) when the text
  // names neither or it cannot be opened.
  bool SelectSource(const QString& text);
};

}  // namespace reelout
