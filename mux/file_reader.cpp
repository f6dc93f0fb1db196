#include "mux/file_reader.h"

namespace reelout {

FileReader::~FileReader() {
  if (file_) std::fclose(file_);
}

bool FileReader::Open(const std::filesystem::path& path) {
#ifdef _WIN32
  // The wide API, so names in any script open whatever the system code page.
  file_ = _wfopen(path.c_str(), L"rb");
#else
  file_ = std::fopen(path.c_str(), "rb");
#endif
  failed_ = file_ == nullptr;
  return !failed_;
}

size_t FileReader::Read(uint8_t* to, size_t size) {
  if (!file_ || failed_) return 0;
  size_t got = std::fread(to, 1, size, file_);
  if (got < size && std::ferror(file_)) failed_ = true;
  return failed_ ? 0 : got;
}

}  // namespace reelout
