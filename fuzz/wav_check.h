#pragma once
// A finished WAV file must say what it holds: its two size fields give exactly the sample
// bytes written after the 44-byte header, in whole sample pairs.

#include <cstdint>
#include <span>
#include <string>

namespace reelout::fuzz {

// Empty when the file's sizes are right; dataBytes is the count the writer kept.
std::string CheckWavFile(std::span<const uint8_t> file, uint64_t dataBytes);

}  // namespace reelout::fuzz
