/*
 * Turns typed text into a source, letting the file's type decide between device and image, and
 * turns the current image's path back into text.
 */
#include "ui/qt/drive_choice.h"

#include <filesystem>
#include <system_error>

namespace reelout {

namespace {

// Links are followed, so a link to a device counts as one. Errors give false without throwing, and
// the path is then tried as an image.
bool IsDeviceFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return false;
  return std::filesystem::is_block_file(status) || std::filesystem::is_character_file(status);
}

}  // namespace

std::unique_ptr<SelectableDrive> MakeSystemDrive() {
  return CreatePlatformDrive();
}

DriveChoice::DriveChoice(BackendFactory factory) : SourceChoice(std::move(factory)) {}

QString DriveChoice::CurrentImage() const {
  const std::filesystem::path path = ImagePath();
  return path.empty() ? QString() : QString::fromStdU16String(path.u16string());
}

bool DriveChoice::SelectSource(const QString& text) {
  const std::filesystem::path path(text.toStdU16String());
  return IsDeviceFile(path) ? SelectDevice(path.string()) : SelectImage(path);
}

}  // namespace reelout
