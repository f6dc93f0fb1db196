#include "audio/delta_pcm.h"

namespace reelout {
namespace {

// The difference a token starting with first (and second, read only for a two-byte token)
// stands for, as an unsigned number to add modulo 2^16; sign-extending a field is the same as
// adding it modulo 2^16 once extended.
unsigned OneByteDifference(unsigned first) {
  return ((first & 0x7Fu) ^ 0x40u) - 0x40u;
}
unsigned TwoByteDifference(unsigned first, unsigned second) {
  return (((first << 8) | second) ^ 0x4000u) - 0x4000u;
}

}  // namespace

size_t DecodeDeltaSamples(const uint8_t* stream, size_t length, int16_t* samples, size_t capacity) {
  // The sum wraps modulo 2^16 by design, so it is kept unsigned and only read as signed.
  uint16_t sum = 0;
  size_t p = 0;
  size_t count = 0;
  // While two bytes are left, both token sizes are decoded and the right one chosen without a
  // branch: the sizes follow each other as the sound does, which no predictor can follow.
  while (length - p >= 2 && count < capacity) {
    unsigned first = stream[p];
    unsigned one = first >> 7;
    static_assert(kOneByteTokenFlag == 0x80, "the flag is the top bit");
    unsigned difference = one ? OneByteDifference(first) : TwoByteDifference(first, stream[p + 1]);
    p += 2 - one;
    sum = static_cast<uint16_t>(sum + difference);
    samples[count++] = static_cast<int16_t>(sum);
  }
  // The last byte: a one-byte token, or a two-byte token cut off, which is not read.
  if (p < length && count < capacity && (stream[p] & kOneByteTokenFlag)) {
    sum = static_cast<uint16_t>(sum + OneByteDifference(stream[p]));
    samples[count++] = static_cast<int16_t>(sum);
  }
  return count;
}

}  // namespace reelout
