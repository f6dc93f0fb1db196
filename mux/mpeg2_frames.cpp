#include "mux/mpeg2_frames.h"

#include <cstring>

namespace reelout {
namespace {

constexpr uint8_t kPictureStartCode = 0x00;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kExtensionStartCode = 0xB5;
constexpr uint8_t kSequenceEndCode = 0xB7;
constexpr uint8_t kGroupStartCode = 0xB8;
constexpr uint8_t kSequenceExtensionId = 1;
constexpr size_t kNone = static_cast<size_t>(-1);

bool IsStartCode(const uint8_t* p) {
  return p[0] == 0 && p[1] == 0 && p[2] == 1;
}

// Where the next start code (00 00 01 xx, all four bytes there) begins at or after `from`.
// Slice data is most of a stream and seldom holds two zero bytes in a row, with which every
// start code begins: a word without such a pair is passed over at once. Words overlap by a
// byte, so that no pair falls between two of them.
size_t FindStartCode(std::span<const uint8_t> data, size_t from) {
  constexpr uint64_t kLow = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr size_t kStep = 7;
  const uint8_t* bytes = data.data();
  size_t at = from;
  for (; at + 11 <= data.size(); at += kStep) {
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    // The zero bytes, and at times a byte beside one: a closer look settles it.
    uint64_t zeros = (word - kLow) & ~word & kHigh;
    if ((zeros & (zeros >> 8)) == 0) continue;
    for (size_t k = at; k < at + kStep; ++k) {
      if (IsStartCode(bytes + k)) return k;
    }
  }
  for (; at + 3 < data.size(); ++at) {
    if (IsStartCode(bytes + at)) return at;
  }
  return kNone;
}

// The header's bytes after its start code, or nullptr when the frame cuts them short.
const uint8_t* Fields(std::span<const uint8_t> bytes, size_t code, size_t count) {
  return code + 4 + count <= bytes.size() ? bytes.data() + code + 4 : nullptr;
}

void ReadSequenceHeader(std::span<const uint8_t> bytes, size_t code, Mpeg2Frame& frame) {
  const uint8_t* f = Fields(bytes, code, 4);
  if (!f) return;
  SequenceFields sequence;
  sequence.horizontalSize = (f[0] << 4) | (f[1] >> 4);
  sequence.verticalSize = ((f[1] & 0x0F) << 8) | f[2];
  sequence.aspectRatioInformation = f[3] >> 4;
  sequence.frameRateCode = f[3] & 0x0F;
  sequence.offset = code;
  frame.sequence = sequence;
}

// The sequence extension carries the sizes' two high bits each.
void ReadSequenceExtension(std::span<const uint8_t> bytes, size_t code, SequenceFields& sequence) {
  const uint8_t* f = Fields(bytes, code, 3);
  if (!f || (f[0] >> 4) != kSequenceExtensionId) return;
  sequence.horizontalSize |= (((f[1] & 0x01) << 1) | (f[2] >> 7)) << 12;
  sequence.verticalSize |= ((f[2] >> 5) & 0x03) << 12;
}

void ReadGopHeader(std::span<const uint8_t> bytes, size_t code, Mpeg2Frame& frame) {
  const uint8_t* f = Fields(bytes, code, 4);
  if (!f) return;
  uint32_t bits = (uint32_t{f[0]} << 24) | (uint32_t{f[1]} << 16) | (uint32_t{f[2]} << 8) | f[3];
  GopTimeCode time;
  time.dropFrame = (bits >> 31) != 0;
  time.hours = static_cast<int>((bits >> 26) & 0x1F);
  time.minutes = static_cast<int>((bits >> 20) & 0x3F);
  time.seconds = static_cast<int>((bits >> 13) & 0x3F);
  time.pictures = static_cast<int>((bits >> 7) & 0x3F);
  frame.gop = time;
}

void ReadPictureHeader(std::span<const uint8_t> bytes, size_t code, Mpeg2Frame& frame) {
  const uint8_t* f = Fields(bytes, code, 2);
  if (!f) return;
  int type = (f[1] >> 3) & 0x07;
  if (type < 1 || type > 3) return;  // D pictures and forbidden values: not a picture we use
  frame.temporalReference = (f[0] << 2) | (f[1] >> 6);
  frame.type = static_cast<PictureCodingType>(type);
}

// Whether a start code after a frame's picture ends that frame.
bool BeginsFrame(uint8_t code) {
  return code == kPictureStartCode || code == kSequenceHeaderCode || code == kGroupStartCode;
}

}  // namespace

Mpeg2Frame DescribeFrame(std::span<const uint8_t> bytes) {
  Mpeg2Frame frame;
  frame.bytes = bytes;
  bool inSequence = false;
  for (size_t code = FindStartCode(bytes, 0); code != kNone;
       code = FindStartCode(bytes, code + 3)) {
    const uint8_t value = bytes[code + 3];
    if (inSequence && value != kExtensionStartCode) {
      frame.sequence->size = code - frame.sequence->offset;
      inSequence = false;
    }
    if (value == kSequenceHeaderCode && !frame.sequence) {
      ReadSequenceHeader(bytes, code, frame);
      inSequence = frame.sequence.has_value();
    } else if (value == kExtensionStartCode && inSequence) {
      ReadSequenceExtension(bytes, code, *frame.sequence);
    } else if (value == kGroupStartCode && !frame.gop) {
      ReadGopHeader(bytes, code, frame);
    } else if (value == kPictureStartCode) {
      ReadPictureHeader(bytes, code, frame);
      break;  // the slices follow
    }
  }
  if (inSequence) frame.sequence->size = bytes.size() - frame.sequence->offset;
  return frame;
}

bool Mpeg2FrameSplitter::Next(Mpeg2Frame& frame) {
  std::span<const uint8_t> data = window_.Pending();
  for (size_t code = FindStartCode(data, scan_); code != kNone; code = FindStartCode(data, scan_)) {
    scan_ = code + 1;
    const uint8_t value = data[code + 3];
    if (BeginsFrame(value) && (sequenceEnd_ || sawPicture_)) {
      // A sequence end code before a new sequence opens the next frame.
      size_t end = sequenceEnd_.value_or(code);
      sawPicture_ = value == kPictureStartCode;
      return Emit(end, frame);
    }
    if (value == kPictureStartCode) sawPicture_ = true;
    if (value == kSequenceEndCode && sawPicture_ && !sequenceEnd_) sequenceEnd_ = code;
  }
  // The last three bytes may begin a start code that the next block completes.
  scan_ = data.size() > 3 ? data.size() - 3 : 0;
  if (!finished_ || data.empty()) return false;
  sawPicture_ = false;
  return Emit(data.size(), frame);
}

bool Mpeg2FrameSplitter::Emit(size_t end, Mpeg2Frame& frame) {
  frame = DescribeFrame(window_.Take(end));
  scan_ = scan_ > end ? scan_ - end : 0;
  sequenceEnd_.reset();
  return true;
}

}  // namespace reelout
