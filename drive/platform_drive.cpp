/*
 * Chooses and builds the drive for this system: Windows maps the reported platform id to a
 * backend, while elsewhere the choice is made at compile time.
 */
#include "drive/platform_drive.h"

#ifdef _WIN32
#include <windows.h>

#include "drive/aspi/aspi_drive.h"
#include "drive/spti/spti_drive.h"
#else
#include "drive/sg/sg_drive.h"
#endif

namespace reelout {

namespace {

constexpr uint32_t kPlatformWin32Nt = 2;

#ifdef _WIN32
uint32_t SystemPlatformId() {
  OSVERSIONINFOA version{};
  // The call needs the structure's size beforehand; if it fails, the zeroed platform id stays 0,
  // which selects ASPI.
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  return version.dwPlatformId;
}
#endif

}  // namespace

DriveBackend BackendForPlatform(uint32_t platformId) {
  return platformId == kPlatformWin32Nt ? DriveBackend::kPassThrough : DriveBackend::kAspi;
}

std::unique_ptr<SelectableDrive> CreatePlatformDrive() {
#ifdef _WIN32
  if (BackendForPlatform(SystemPlatformId()) == DriveBackend::kPassThrough) {
    return std::make_unique<CSptiDrive>(MakeWin32SptiSystem());
  }
  return std::make_unique<CAspiDrive>(MakeWin32AspiSystem());
#else
  return std::make_unique<CSgDrive>(MakeLinuxSgSystem());
#endif
}

}  // namespace reelout
