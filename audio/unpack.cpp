#include "audio/unpack.h"

#include <algorithm>
#include <cstring>

namespace reelout {

namespace {

// Unpacking state over the two buffers; every item checks its input and output once, then
// moves whole runs.
struct Unpacker {
  const uint8_t* in;
  size_t inLength;
  size_t p = 0;
  uint8_t* out;
  size_t capacity;
  size_t q = 0;

  size_t InputLeft() const { return inLength - p; }
  size_t Room() const { return capacity - q; }

  // An item cut short by the input or the output leaves p at the input's end or q at the
  // output's end, which ends the item loop.
  void Literal(size_t count) {
    size_t n = std::min({count, InputLeft(), Room()});
    std::memcpy(out + q, in + p, n);
    p += n;
    q += n;
  }

  void Fill(size_t count, uint8_t value) {
    size_t n = std::min(count, Room());
    std::memset(out + q, value, n);
    q += n;
  }

  void BackReference(size_t length, size_t distance) {
    size_t n = std::min(length, Room());
    if (distance > q) {
      // The part that lies before the output's start reads as zeros.
      size_t zeros = std::min(n, distance - q);
      std::memset(out + q, 0, zeros);
      q += zeros;
      n -= zeros;
      // Wholly before the start: there is nothing to copy, and the copy's source would
      // point before the output.
      if (n == 0) return;
    }
    uint8_t* to = out + q;
    const uint8_t* from = to - distance;
    if (distance >= n) {
      std::memcpy(to, from, n);
    } else {
      // Overlapping on purpose: the copy repeats the bytes it has just written.
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
    q += n;
  }
};

}  // namespace

size_t Unpack(const BackReferenceSplit& split, const uint8_t* packed, size_t packedLength,
              uint8_t* out, size_t capacity) {
  Unpacker u{packed, packedLength, 0, out, capacity, 0};
  while (u.q < u.capacity && u.p < u.inLength) {
    uint8_t c = packed[u.p++];
    if (c == kEndItem) break;
    if (c <= kMaxLiteralRun) {
      u.Literal(c);
    } else if (c == kShortFill) {
      if (u.InputLeft() < 2) break;
      size_t count = packed[u.p] + kShortFillBase;
      u.Fill(count, packed[u.p + 1]);
      u.p += 2;
    } else if (c == kLongFill) {
      if (u.InputLeft() < 3) break;
      size_t count = packed[u.p] | size_t{packed[u.p + 1]} << 8;
      u.Fill(count, packed[u.p + 2]);
      u.p += 3;
    } else {
      if (u.InputLeft() < 1) break;
      size_t length = ((c >> split.lengthShift) & split.lengthMask) + kMinBackReference;
      size_t distance = (static_cast<size_t>(c & split.distanceMask) << 8 | packed[u.p]) + 1;
      u.p += 1;
      u.BackReference(length, distance);
    }
  }
  return u.q;
}

}  // namespace reelout
