#pragma once
// The bytes of a stream read so far that a splitter has not handed out yet: blocks are added at
// the end, whole frames taken from the front, and the taken bytes dropped before the next block
// comes in, so only the frame being split stays in memory, not the stream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace reelout {

class StreamWindow {
 public:
  // Adds a block. Frames taken before are no longer valid.
  void Append(std::span<const uint8_t> bytes) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  // The bytes from the front on (indexes below are into them).
  std::span<const uint8_t> Pending() const { return std::span(bytes_).subspan(start_); }
  // Hands out the first n pending bytes and moves the front past them.
  std::span<const uint8_t> Take(size_t n) {
    std::span<const uint8_t> taken = std::span(bytes_).subspan(start_, n);
    start_ += n;
    return taken;
  }
  size_t PendingSize() const { return bytes_.size() - start_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t start_ = 0;
};

}  // namespace reelout
