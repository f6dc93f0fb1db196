#include "ui/win32/drive_choice.h"

#include <cwctype>
#include <system_error>

#include "drive/platform_drive.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

// "E:" or "E:\": a whole drive rather than a folder or a file on it.
bool IsDriveLetter(const std::wstring& text) {
  const bool letter = text.size() >= 2 && std::iswalpha(text[0]) && text[1] == L':';
  return letter && (text.size() == 2 || (text.size() == 3 && text[2] == L'\\'));
}

}  // namespace

DriveChoice::DriveChoice(DriveFrontEnd frontEnd) : frontEnd_(std::move(frontEnd)) {}

SelectableDrive& DriveChoice::Backend() {
  if (!backend_) {
    backend_ = CreatePlatformDrive(frontEnd_);
    current_ = backend_.get();
  }
  return *backend_;
}

std::wstring DriveChoice::CurrentImage() const {
  return current_ == &image_ ? image_.ImagePath().wstring() : std::wstring();
}

void DriveChoice::CloseBackendDevice() {
  Backend().CloseDevice();
}

bool DriveChoice::SelectRow(int row) {
  SelectableDrive& backend = Backend();
  current_ = &backend;
  return backend.SelectListedEntry(row);
}

bool DriveChoice::SelectSource(const std::wstring& text) {
  if (text.empty()) return false;
  if (IsDriveLetter(text)) {
    SelectableDrive& backend = Backend();
    if (!backend.SelectDevice(Narrow(text.substr(0, 2)))) return false;
    current_ = &backend;
    return true;
  }
  const std::filesystem::path path(text);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || !image_.SelectImage(path)) return false;
  current_ = &image_;
  return true;
}

void DriveChoice::Release() {
  if (current_ == backend_.get()) current_ = nullptr;
  backend_.reset();
}

}  // namespace reelout
