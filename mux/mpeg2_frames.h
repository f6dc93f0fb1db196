#pragma once
// An MPEG-2 video elementary stream (ISO/IEC 13818-2) split into frames for a container: each
// frame is the headers before a picture (sequence end, sequence header and extensions, GOP
// header) and the picture with its slices; a final sequence end code stays with the last
// frame. Bytes arrive in blocks; frames are handed out as soon as the next one begins.
//
// The stream is not trusted: junk and cut pictures are split like anything else, and a frame
// that has no picture or a header cut short simply lacks the fields.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "mux/stream_window.h"

namespace reelout {

enum class PictureCodingType : uint8_t {
  kNone = 0,
  kIntra = 1,
  kPredictive = 2,
  kBidirectional = 3
};

struct SequenceFields {
  int horizontalSize = 0;  // with the sequence extension's high bits
  int verticalSize = 0;
  int aspectRatioInformation = 0;
  int frameRateCode = 0;
  // The sequence header and the extensions that follow it, from the frame's start.
  size_t offset = 0;
  size_t size = 0;
};

struct GopTimeCode {
  bool dropFrame = false;
  int hours = 0, minutes = 0, seconds = 0, pictures = 0;
};

struct Mpeg2Frame {
  std::span<const uint8_t> bytes;                     // valid until the splitter takes more bytes
  PictureCodingType type = PictureCodingType::kNone;  // kNone: no picture header
  int temporalReference = 0;
  std::optional<GopTimeCode> gop;
  std::optional<SequenceFields> sequence;
};

// Reads the headers at the front of a frame's bytes.
Mpeg2Frame DescribeFrame(std::span<const uint8_t> bytes);

class Mpeg2FrameSplitter {
 public:
  void Push(std::span<const uint8_t> bytes) { window_.Append(bytes); }
  // Reading a block straight into the splitter: where its n bytes go, then how many came.
  uint8_t* Room(size_t n) { return window_.Room(n); }
  void Added(size_t n) { window_.Added(n); }
  // No more bytes come: what is left is the last frame.
  void Finish() { finished_ = true; }
  // The next whole frame; false when more bytes are needed, or after the last frame.
  bool Next(Mpeg2Frame& frame);
  // Bytes waiting for the end of their frame.
  size_t Buffered() const { return window_.PendingSize(); }

 private:
  bool Emit(size_t end, Mpeg2Frame& frame);

  StreamWindow window_;
  size_t scan_ = 0;  // where the search for the next start code goes on, from the front
  bool sawPicture_ = false;
  std::optional<size_t> sequenceEnd_;  // a sequence end code after the frame's picture
  bool finished_ = false;
};

}  // namespace reelout
