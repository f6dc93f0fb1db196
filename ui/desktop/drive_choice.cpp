#include "ui/desktop/drive_choice.h"

#include "drive/disc_source.h"
#include "drive/platform_drive.h"

namespace reelout {

std::unique_ptr<SelectableDrive> MakeSystemDrive() {
  return CreatePlatformDrive();
}

DriveChoice::DriveChoice(BackendFactory factory) : SourceChoice(std::move(factory)) {}

DriveChoice::DriveChoice(DriveFrontEnd frontEnd)
    : SourceChoice([frontEnd = std::move(frontEnd)] { return CreatePlatformDrive(frontEnd); }) {}

bool DriveChoice::SelectSource(const std::filesystem::path& source) {
  const DiscSource kind = ClassifySource(source);
  return kind.IsDevice() ? SelectDevice(kind.device) : SelectImage(source);
}

}  // namespace reelout
