#pragma once
// Delta coding of samples for the delta-coded and packed chunk kinds.

#include <cstdint>
#include <span>
#include <vector>

namespace reelout::mkdisc {

// Appends one token per sample to out. False when two neighbouring samples lie further apart
// than a token can say (a step outside -16384 ... 16383, after wrapping to 16 bits): such
// sound needs a plain PCM kind.
bool EncodeDeltaStream(std::span<const int16_t> samples, std::vector<uint8_t>& out);

}  // namespace reelout::mkdisc
