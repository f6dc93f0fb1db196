/*
 * Reads a file block by block through a sink; once an open or read fails, each later Read gives 0.
 */
#include "mux/file_reader.h"

namespace reelout {

bool FileReader::Open(OutputSink& sink, const std::filesystem::path& path) {
  file_ = sink.Open(path);
  failed_ = file_ == nullptr;
  return !failed_;
}

size_t FileReader::Read(uint8_t* to, size_t size) {
  if (!file_ || failed_) return 0;
  size_t got = 0;
  if (!file_->Read(to, size, got)) failed_ = true;
  return failed_ ? 0 : got;
}

}  // namespace reelout
