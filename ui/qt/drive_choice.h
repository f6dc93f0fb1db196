#pragma once
// The one drive object in use and where it came from: the system's CD/DVD backend, made at the
// first showing of the drive selection dialog, or a disc image the user named. Nothing of it
// is remembered between runs.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "drive/disc_drive.h"
#include "drive/image/image_drive.h"

namespace reelout {

// The system's CD/DVD backend and its two ways of choosing a device.
struct SystemDrive {
  std::unique_ptr<CDiscDrive> drive;
  // Opens the drive listed in row; false when the row stands for no device.
  std::function<bool(CDiscDrive&, int row)> selectRow;
  // Opens a device named by its path; false when it cannot be opened.
  std::function<bool(CDiscDrive&, const std::filesystem::path&)> selectDevice;
  // Lets go of the device in use; unset where the backend holds none open.
  std::function<void(CDiscDrive&)> closeDevice;
};

// The backend of the system the program was built for.
SystemDrive MakeSystemDrive();

class DriveChoice {
 public:
  using SystemDriveFactory = std::function<SystemDrive()>;
  explicit DriveChoice(SystemDriveFactory factory = MakeSystemDrive);

  // Made at the first call; later calls return the same drive.
  CDiscDrive& Backend();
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

  // Carried by every drive the dialog may choose, for the job.
  void SetStartButton(StartButtonControl* button);

 private:
  SystemDriveFactory factory_;
  SystemDrive backend_;
  CImageDrive image_;
  CDiscDrive* current_ = nullptr;
  StartButtonControl* startButton_ = nullptr;
};

}  // namespace reelout
