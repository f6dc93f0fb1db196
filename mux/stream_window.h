#pragma once
// The bytes of a stream read so far that a splitter has not handed out yet: blocks are added at
// the end, whole frames taken from the front, and the taken bytes dropped before the next block
// comes in, so only the frame being split stays in memory, not the stream. A block can be read
// straight into the window (Room, then Added), without a copy of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace reelout {

class StreamWindow {
 public:
  // Adds a block. Frames taken before are no longer valid.
  void Append(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    Added(bytes.size());
  }
  // Where the next n bytes go; they count once Added says so. Frames taken before are no
  // longer valid.
  uint8_t* Room(size_t n);
  void Added(size_t n) { end_ += n; }
  // The bytes from the front on (indexes below are into them).
  std::span<const uint8_t> Pending() const { return {bytes_.get() + start_, end_ - start_}; }
  // Hands out the first n pending bytes and moves the front past them.
  std::span<const uint8_t> Take(size_t n) {
    std::span<const uint8_t> taken(bytes_.get() + start_, n);
    start_ += n;
    return taken;
  }
  size_t PendingSize() const { return end_ - start_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t capacity_ = 0;
  size_t start_ = 0, end_ = 0;
};

}  // namespace reelout
