#include "ui/qt/drive_choice.h"

#include <system_error>

namespace reelout {

namespace {

std::filesystem::path PathOf(const QString& text) {
  return std::filesystem::path(text.toStdU16String());
}

}  // namespace

DriveChoice::DriveChoice(SystemDriveFactory factory) : factory_(std::move(factory)) {}

CDiscDrive& DriveChoice::Backend() {
  if (!backend_.drive) {
    backend_ = factory_();
    backend_.drive->startButton = startButton_;
    current_ = backend_.drive.get();
  }
  return *backend_.drive;
}

QString DriveChoice::CurrentImage() const {
  if (current_ != &image_) return QString();
  return QString::fromStdU16String(image_.ImagePath().u16string());
}

void DriveChoice::CloseBackendDevice() {
  CDiscDrive& backend = Backend();
  if (backend_.closeDevice) backend_.closeDevice(backend);
}

void DriveChoice::SelectRow(int row) {
  CDiscDrive& backend = Backend();
  if (backend_.selectRow) backend_.selectRow(backend, row);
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
  CDiscDrive& backend = Backend();
  if (!device || !backend_.selectDevice || !backend_.selectDevice(backend, path)) return false;
  current_ = &backend;
  return true;
}

void DriveChoice::SetStartButton(StartButtonControl* button) {
  startButton_ = button;
  image_.startButton = button;
  if (backend_.drive) backend_.drive->startButton = button;
}

}  // namespace reelout
