#pragma once
// The one drive object in use and where it came from: the system's CD/DVD backend, made at the
// first showing of the drive selection dialog, or a disc image the user named. Nothing of it
// is remembered between runs.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "drive/drive_front_end.h"
#include "drive/image/image_drive.h"
#include "drive/selectable_drive.h"

namespace reelout {

class DriveChoice {
 public:
  // frontEnd: the ASPI backend's messages and its request to close the main window.
  explicit DriveChoice(DriveFrontEnd frontEnd);

  // Made at the first call (the backend the system's platform calls for); later calls return
  // the same drive.
  SelectableDrive& Backend();
  // The drive the job reads from: null until the backend exists, then the backend until the
  // user names an image.
  CDiscDrive* Current() const { return current_; }
  // The image in use, empty while a drive is: what the dialog shows again when reopened.
  std::wstring CurrentImage() const;

  // Closes the backend's open device: from the opening of the drive selection dialog until a
  // drive is confirmed, no device is in use.
  void CloseBackendDevice();
  // Chooses the backend's device of a listed row; the backend stays current when the row
  // stands for no device (then false), so the job's disc check is the one that stops.
  bool SelectRow(int row);
  // Chooses an image file or a drive named by its letter ("E:"); false (nothing changed) when
  // the text names neither or it cannot be opened.
  bool SelectSource(const std::wstring& text);

  // Destroys the backend; only once no worker reads from it.
  void Release();

 private:
  DriveFrontEnd frontEnd_;
  std::unique_ptr<SelectableDrive> backend_;
  CImageDrive image_;
  CDiscDrive* current_ = nullptr;
};

}  // namespace reelout
