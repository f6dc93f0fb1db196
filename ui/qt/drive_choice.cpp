#include "ui/qt/drive_choice.h"

#include <system_error>

namespace reelout {

namespace {

std::filesystem::path PathOf(const QString& text) {
  return std::filesystem::path(text.toStdU16String());
}

}  // namespace

std::unique_ptr<SelectableDrive> MakeSystemDrive() {
  return CreatePlatformDrive();
}

DriveChoice::DriveChoice(BackendFactory factory) : factory_(std::move(factory)) {}

SelectableDrive& DriveChoice::Backend() {
  if (!backend_) {
    backend_ = factory_();
    current_ = backend_.get();
  }
  return *backend_;
}

QString DriveChoice::CurrentImage() const {
  if (current_ != &image_) return QString();
  return QString::fromStdU16String(image_.ImagePath().u16string());
}

void DriveChoice::CloseBackendDevice() {
  Backend().CloseDevice();
}

void DriveChoice::SelectRow(int row) {
  SelectableDrive& backend = Backend();
  backend.SelectListedEntry(row);
  current_ = &backend;
}

bool DriveChoice::SelectSource(const QString& text) {
  if (text.isEmpty()) return false;
  const std::filesystem::path path = PathOf(text);
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return false;
  if (std::filesystem::is_regular_file(status)) {
    if (!image_.SelectImage(path)) return false;
    current_ = &image_;
    return true;
  }
  const bool device =
      std::filesystem::is_block_file(status) || std::filesystem::is_character_file(status);
  SelectableDrive& backend = Backend();
  if (!device || !backend.SelectDevice(path.string())) return false;
  current_ = &backend;
  return true;
}

}  // namespace reelout
