#pragma once
// An AC-3 stream (ATSC A/52) split at its sync frames: each frame starts with the sync word
// 0x0B77, and fscod and frmsizecod in its header give its length. Bytes arrive in blocks.
// Bytes between frames that do not start one are left out; a frame cut short by the end of
// the stream is handed out as it is.

#include <cstddef>
#include <cstdint>
#include <span>

#include "mux/stream_window.h"

namespace reelout {

inline constexpr int kAc3SamplesPerFrame = 1536;

struct Ac3Frame {
  std::span<const uint8_t> bytes;  // valid until the splitter takes more bytes
  int sampleRate = 0;
  int channels = 0;  // lfe included
};

// The frame that starts at `bytes`, its length in bytes and its format; false when the bytes
// do not start an AC-3 frame or its header is not all there.
bool ReadAc3Header(std::span<const uint8_t> bytes, size_t& frameSize, Ac3Frame& format);

class Ac3FrameSplitter {
 public:
  void Push(std::span<const uint8_t> bytes) { window_.Append(bytes); }
  // Reading a block straight into the splitter: where its n bytes go, then how many came.
  uint8_t* Room(size_t n) { return window_.Room(n); }
  void Added(size_t n) { window_.Added(n); }
  void Finish() { finished_ = true; }
  // The next whole frame; false when more bytes are needed, or after the last frame.
  bool Next(Ac3Frame& frame);
  size_t Buffered() const { return window_.PendingSize(); }

 private:
  // Drops the bytes before the next sync word.
  void SkipToSync();

  StreamWindow window_;
  bool finished_ = false;
};

}  // namespace reelout
