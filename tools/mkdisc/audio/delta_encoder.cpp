/*
 * Codes samples as steps from the one before, starting from 0, in one or two bytes, and stops with
 * false at the first step that fits neither.
 */
#include "tools/mkdisc/audio/delta_encoder.h"

#include "audio/delta_pcm.h"

namespace reelout::mkdisc {

bool EncodeDeltaStream(std::span<const int16_t> samples, std::vector<uint8_t>& out) {
  int16_t previous = 0;
  for (int16_t sample : samples) {
    // The decoder's sum wraps, so the step is taken modulo 2^16 as well.
    int step = static_cast<int16_t>(static_cast<uint16_t>(sample - previous));
    if (step >= kMinOneByteDelta && step <= kMaxOneByteDelta) {
      out.push_back(static_cast<uint8_t>(kOneByteTokenFlag | (step & 0x7F)));
    } else if (step >= kMinTwoByteDelta && step <= kMaxTwoByteDelta) {
      // High 7 bits first: a step of 5536 (0x15A0) gives 15 A0.
      out.push_back(static_cast<uint8_t>((step >> 8) & 0x7F));
      out.push_back(static_cast<uint8_t>(step));
    } else {
      return false;
    }
    previous = sample;
  }
  return true;
}

}  // namespace reelout::mkdisc
