#pragma once
// One audio chunk of any kind, from samples in block order and an AC-3 part in file order.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace reelout::mkdisc {

// samples: whole blocks (256 left, then 256 right), 12800 of them for the fixed-size kinds.
// ac3Part: for the fixed kinds with AC-3 exactly their part's size (or empty, which gives a
// part of zeros); for 64, 80 and 81 any length, an odd last byte being one the extraction
// drops. The part is stored with the bytes of every word exchanged. False with a reason
// when the kind cannot carry what it is given.
bool BuildAudioChunk(uint32_t wavType, std::span<const int16_t> samples,
                     std::span<const uint8_t> ac3Part, std::vector<uint8_t>& chunk,
                     std::string& error);

}  // namespace reelout::mkdisc
