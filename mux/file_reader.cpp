#include "mux/file_reader.h"

#include <algorithm>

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

std::span<const uint8_t> FileReader::Read(size_t limit) {
  if (!file_ || failed_) return {};
  block_.resize(std::min(limit, kBlockSize));
  size_t got = std::fread(block_.data(), 1, block_.size(), file_);
  if (got < block_.size() && std::ferror(file_)) failed_ = true;
  return std::span(block_).first(failed_ ? 0 : got);
}

bool FileReader::Skip(uint64_t bytes) {
  while (bytes > 0 && !failed_) {
    size_t got = Read(static_cast<size_t>(std::min<uint64_t>(bytes, kBlockSize))).size();
    if (got == 0) return false;
    bytes -= got;
  }
  return !failed_;
}

}  // namespace reelout
