/*
 * Supplies SourceChoice with the factory that makes the platform drive, and sorts a named source
 * into device or image. With a FrontEnd, the drive's messages go to its callbacks.
 */
#include "ui/desktop/drive_choice.h"

#include "drive/disc_source.h"
#include "drive/platform_drive.h"

namespace reelout {

namespace {

std::unique_ptr<SelectableDrive> MakeServedDrive(const DriveChoice::FrontEnd& frontEnd) {
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  drive->SetMessageHandler(frontEnd.showMessage);
  const std::string failure = DriveFailureMessage(drive->Failure());
  // The drive is returned even after a failure has been shown.
  if (!failure.empty()) {
    frontEnd.showMessage(failure);
    frontEnd.closeMainWindow();
  }
  return drive;
}

}  // namespace

std::unique_ptr<SelectableDrive> MakeSystemDrive() {
  return CreatePlatformDrive();
}

DriveChoice::DriveChoice(BackendFactory factory) : SourceChoice(std::move(factory)) {}

// The lambda owns frontEnd, so the factory can run after this constructor returns.
DriveChoice::DriveChoice(FrontEnd frontEnd)
    : SourceChoice([frontEnd = std::move(frontEnd)] { return MakeServedDrive(frontEnd); }) {}

bool DriveChoice::SelectSource(const std::filesystem::path& source) {
  const DiscSource kind = ClassifySource(source);
  return kind.IsDevice() ? SelectDevice(kind.device) : SelectImage(source);
}

}  // namespace reelout
