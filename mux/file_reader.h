#pragma once
// A finished output file read back in large blocks. Read right after it was written, the file
// is still in the system's cache, so reading it costs little beside the writing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

namespace reelout {

class FileReader {
 public:
  static constexpr size_t kBlockSize = 1 << 20;

  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool Open(const std::filesystem::path& path);
  // The next block, at most `limit` bytes; empty at the end of the file or on a failure.
  std::span<const uint8_t> Read(size_t limit = kBlockSize);
  bool Skip(uint64_t bytes);
  bool Failed() const { return failed_; }

 private:
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> block_;
  bool failed_ = false;
};

}  // namespace reelout
