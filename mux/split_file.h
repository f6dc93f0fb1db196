#pragma once
// A file read in blocks through a frame splitter, its frames taken one at a time. The
// first frame is read when the file is opened, so that its format is known before the
// Matroska headers are written; it is handed out first all the same.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

#include "mux/file_reader.h"

namespace reelout {

// Records are a few hundred kilobytes; a frame far beyond that is not one, and must not make
// the muxer hold the whole file.
inline constexpr size_t kMaxFrameBytes = 64 << 20;

template <class Splitter, class Frame>
class SplitFile {
 public:
  // False when the file cannot be opened or read.
  bool Open(OutputSink& sink, const std::filesystem::path& path) {
    if (!reader_.Open(sink, path)) return false;
    Frame frame;
    if (Pull(frame)) first_ = frame;
    return !failed_;
  }
  // The first frame, until it is taken; none when the file holds no frame.
  const std::optional<Frame>& First() const { return first_; }
  // The next frame, valid until the one after; false at the end or on a failure.
  bool Next(Frame& frame) {
    if (!first_) return Pull(frame);
    frame = *first_;
    first_.reset();
    return true;
  }
  // A read failed, or a frame passed all bounds.
  bool Failed() const { return failed_; }

 private:
  bool Pull(Frame& frame) {
    while (!splitter_.Next(frame)) {
      if (ended_ || failed_) return false;
      failed_ = splitter_.Buffered() > kMaxFrameBytes;
      const size_t got = failed_ ? 0 : reader_.Read(splitter_.Room(FileReader::kBlockSize));
      failed_ = failed_ || reader_.Failed();
      if (failed_) return false;
      splitter_.Added(got);
      if (got == 0) {
        splitter_.Finish();
        ended_ = true;
      }
    }
    return true;
  }

  FileReader reader_;
  Splitter splitter_;
  std::optional<Frame> first_;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace reelout
