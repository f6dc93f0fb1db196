#pragma once
// The round trips of the codes target, each failing the run where one side does not give back
// what the other took.

#include <array>
#include <cstdint>
#include <span>

#include "audio/audio_chunk.h"

namespace reelout::fuzz {

// The chunk header: parsed against a plain little-endian model, and written back.
void CheckChunkHeader(const std::array<uint8_t, kChunkHeaderSize>& raw);
// A back-reference of the sound's packing, held to the bounds the packer keeps to.
void CheckBackReference(uint8_t control, uint8_t low);
// Reading, then writing again: the codes the bits hold, as the rewriter reads them.
void EchoCodes(std::span<const uint8_t> bits);
// Writing, then reading back: the values the bytes name, as the writers write them.
void ReplayCodes(std::span<const uint8_t> bytes);

}  // namespace reelout::fuzz
