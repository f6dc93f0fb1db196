#include "ui/qt/drive_choice.h"

#ifdef REELOUT_HAVE_PLATFORM_DRIVE
#include "drive/platform_drive.h"
#endif

namespace reelout {

SystemDrive MakeSystemDrive() {
  SystemDrive backend;
#ifdef REELOUT_HAVE_PLATFORM_DRIVE
  backend.drive = CreatePlatformDrive();
  backend.selectRow = [](CDiscDrive& drive, int row) { return SelectListedDrive(drive, row); };
  backend.selectDevice = [](CDiscDrive& drive, const std::filesystem::path& path) {
    return SelectDevicePath(drive, path.string());
  };
  backend.closeDevice = [](CDiscDrive& drive) { CloseSelectedDevice(drive); };
#else
  // Without a drive backend for this system, a device is read like an image of its sectors.
  backend.drive = std::make_unique<CImageDrive>();
  backend.selectDevice = [](CDiscDrive& drive, const std::filesystem::path& path) {
    return static_cast<CImageDrive&>(drive).SelectImage(path);
  };
#endif
  return backend;
}

}  // namespace reelout
