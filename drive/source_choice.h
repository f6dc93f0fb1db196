#pragma once
// The one drive object in use and where it came from: the system's CD/DVD backend, made when
// first asked for, or a disc image the user named. Nothing of it is remembered between runs.
// The desktop programs' front ends add only how a typed text names a device on their system.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "drive/image/image_drive.h"
#include "drive/selectable_drive.h"

namespace reelout {

class SourceChoice {
 public:
  // Makes the system's CD/DVD backend; tests give one of their own.
  using BackendFactory = std::function<std::unique_ptr<SelectableDrive>()>;
  explicit SourceChoice(BackendFactory factory);

  // Made at the first call; later calls return the same drive.
  SelectableDrive& Backend();
  // The drive the job reads from: null until the backend exists, then the backend until the
  // user names an image.
  CDiscDrive* Current() const { return current_; }
  // The image in use, empty while a drive is: what the dialog shows again when reopened.
  std::filesystem::path ImagePath() const;

  // Closes the backend's open device, made first if need be: from the opening of the drive
  // selection dialog until a drive is confirmed, no device is in use.
  void CloseBackendDevice();
  // Chooses the backend's device of a listed row; the backend stays current when the row
  // stands for no device (then false), so the job's disc check is the one that stops.
  bool SelectRow(int row);
  // Chooses the backend's device by its name on this system; false (nothing changed) when
  // it cannot be opened.
  bool SelectDevice(const std::string& device);
  // Chooses the image file at `path`; false (nothing changed) when it is no regular file or
  // cannot be opened.
  bool SelectImage(const std::filesystem::path& path);

  // Destroys the backend; only once no worker reads from it.
  void Release();

 private:
  BackendFactory factory_;
  std::unique_ptr<SelectableDrive> backend_;
  CImageDrive image_;
  CDiscDrive* current_ = nullptr;
};

}  // namespace reelout
