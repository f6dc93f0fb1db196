#pragma once
// The LZ-style packing of delta-coded streams. Both compression types share the items; they
// differ only in how a back-reference splits its two bytes into length and distance, so the
// split is data, used by the unpacker here and by the packer of the mastering tool.

#include <cstddef>
#include <cstdint>

namespace reelout {

// Control bytes of the packed stream.
inline constexpr uint8_t kEndItem = 0x00;
inline constexpr uint8_t kMaxLiteralRun = 0x7D;  // 0x01 ... 0x7D: that many literal bytes
inline constexpr uint8_t kShortFill = 0x7E;      // n, f: n + kShortFillBase copies of f
inline constexpr uint8_t kLongFill = 0x7F;       // m (16-bit little-endian), f: m copies of f
inline constexpr uint8_t kBackReferenceFlag = 0x80;
inline constexpr size_t kShortFillBase = 4;
inline constexpr size_t kMaxShortFill = kShortFillBase + 255;
inline constexpr size_t kMaxLongFill = 0xFFFF;
inline constexpr size_t kMinBackReference = 3;

// A back-reference c b: length ((c >> lengthShift) & lengthMask) + kMinBackReference,
// distance ((c & distanceMask) << 8 | b) + 1.
struct BackReferenceSplit {
  int lengthShift;
  uint8_t lengthMask;
  uint8_t distanceMask;

  constexpr size_t MaxLength() const { return lengthMask + kMinBackReference; }
  constexpr size_t MaxDistance() const { return (size_t{distanceMask} + 1) << 8; }
};

inline constexpr BackReferenceSplit kCompressionType1{3, 15, 7};  // 3 ... 18, 1 ... 2048
inline constexpr BackReferenceSplit kCompressionType2{4, 7, 15};  // 3 ... 10, 1 ... 4096

// Unpacks packed[0, packedLength) into out[0, capacity) and returns the number of bytes
// produced. Unpacking stops at the end item, at an item cut off by the end of the input, or
// when out is full (an item that would overrun it produces only what fits). Bytes that a
// back-reference would take from before the start of out read as 0.
size_t Unpack(const BackReferenceSplit& split, const uint8_t* packed, size_t packedLength,
              uint8_t* out, size_t capacity);

}  // namespace reelout
