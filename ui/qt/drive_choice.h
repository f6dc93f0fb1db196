#pragma once
// The one drive object in use and where it came from: the system's CD/DVD backend, made at the
// first showing of the drive selection dialog, or a disc image the user named. Nothing of it
// is remembered between runs.

#include <QString>
#include <functional>
#include <memory>

#include "drive/image/image_drive.h"
#include "drive/platform_drive.h"
#include "drive/selectable_drive.h"

namespace reelout {

// The system's CD/DVD backend; its messages go to standard error.
std::unique_ptr<SelectableDrive> MakeSystemDrive();

class DriveChoice {
 public:
  // Makes the system's CD/DVD backend; tests give one of their own.
  using BackendFactory = std::function<std::unique_ptr<SelectableDrive>()>;
  explicit DriveChoice(BackendFactory factory = MakeSystemDrive);

  // Made at the first call; later calls return the same drive.
  SelectableDrive& Backend();
  // The drive the job reads from: null until the backend exists, then the backend until the
  // user names an image.
  CDiscDrive* Current() const { return current_; }
  // The image in use, empty while a drive is: what the dialog shows again when reopened.
  QString CurrentImage() const;

  // Closes the backend's open device, made first if need be: from the opening of the drive
  // selection dialog until a drive is confirmed, no device is in use.
  void CloseBackendDevice();
  // Chooses the backend's device of a listed row; the backend stays current when the row
  // stands for no device, so the job's disc check is the one that stops.
  void SelectRow(int row);
  // Chooses an image file or a device named by path; false (nothing changed) when the text
  // names neither or it cannot be opened.
  bool SelectSource(const QString& text);

 private:
  BackendFactory factory_;
  std::unique_ptr<SelectableDrive> backend_;
  CImageDrive image_;
  CDiscDrive* current_ = nullptr;
};

}  // namespace reelout
