#include "audio/delta_pcm.h"

namespace reelout {

size_t DecodeDeltaSamples(const uint8_t* stream, size_t length, int16_t* samples, size_t capacity) {
  // The sum wraps modulo 2^16 by design, so it is kept unsigned and only read as signed.
  uint16_t sum = 0;
  size_t p = 0;
  size_t count = 0;
  while (p < length && count < capacity) {
    unsigned first = stream[p];
    unsigned difference;
    if (first & kOneByteTokenFlag) {
      // Sign-extending the 7-bit field is the same as adding it modulo 2^16 once extended.
      difference = ((first & 0x7Fu) ^ 0x40u) - 0x40u;
      p += 1;
    } else {
      if (length - p < 2) break;
      difference = (((first << 8) | stream[p + 1]) ^ 0x4000u) - 0x4000u;
      p += 2;
    }
    sum = static_cast<uint16_t>(sum + difference);
    samples[count++] = static_cast<int16_t>(sum);
  }
  return count;
}

}  // namespace reelout
