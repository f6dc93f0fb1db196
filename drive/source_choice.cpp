/*
 * Keeps one current source, either the lazily made backend or the disc image, and switches between
 * them. current_ only points at an object owned here, so it has to be cleared before that object
 * is destroyed.
 */
#include "drive/source_choice.h"

#include <system_error>

namespace reelout {

SourceChoice::SourceChoice(BackendFactory factory) : factory_(std::move(factory)) {}

SelectableDrive& SourceChoice::Backend() {
  if (!backend_) {
    backend_ = factory_();
    current_ = backend_.get();
  }
  return *backend_;
}

std::filesystem::path SourceChoice::ImagePath() const {
  return current_ == &image_ ? image_.ImagePath() : std::filesystem::path();
}

void SourceChoice::CloseBackendDevice() {
  Backend().CloseDevice();
}

bool SourceChoice::SelectRow(int row) {
  SelectableDrive& backend = Backend();
  current_ = &backend;
  return backend.SelectListedEntry(row);
}

bool SourceChoice::SelectDevice(const std::string& device) {
  SelectableDrive& backend = Backend();
  if (!backend.SelectDevice(device)) return false;
  current_ = &backend;
  return true;
}

bool SourceChoice::SelectImage(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload makes a failing file check return false instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  // A copy, because the path is needed again after image_ has been asked to take the new one.
  const std::filesystem::path previous = image_.ImagePath();
  if (!image_.SelectImage(path)) {
    // The image in use, if it is, goes on being read.
    image_.SelectImage(previous);
    return false;
  }
  current_ = &image_;
  return true;
}

void SourceChoice::Release() {
  // Cleared before the reset so that it never dangles; an image in use stays current. A later
  // Backend call makes a new backend.
  if (current_ == backend_.get()) current_ = nullptr;
  backend_.reset();
}

}  // namespace reelout
