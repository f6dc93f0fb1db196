#pragma once
// A finished output file read back in blocks, through the sink it was written into. Read right
// after it was written, the file is still in the system's cache, so reading it costs little
// beside the writing; blocks of 64 KiB are read as fast as larger ones and stay in the
// processor's cache until they are copied on.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "io/output_sink.h"

namespace reelout {

class FileReader {
 public:
  static constexpr size_t kBlockSize = 1 << 16;

  bool Open(OutputSink& sink, const std::filesystem::path& path);
  // Reads the next kBlockSize bytes (or `size`) into `to`: how many came, 0 at the end of the
  // file or on a failure.
  size_t Read(uint8_t* to, size_t size = kBlockSize);
  bool Failed() const { return failed_; }

 private:
  std::unique_ptr<SinkFile> file_;
  bool failed_ = false;
};

}  // namespace reelout
