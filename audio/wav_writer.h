#pragma once
// The WAV file of a movie: a 44-byte header for 48 kHz 16-bit stereo PCM, then sample pairs
// made from the chunks' blocks (256 left samples, then 256 right samples).

#include <cstddef>
#include <cstdint>

#include "io/output_file.h"

namespace reelout {

inline constexpr uint32_t kSampleRate = 48000;
inline constexpr uint16_t kChannels = 2;
inline constexpr uint16_t kBitsPerSample = 16;
inline constexpr size_t kWavHeaderSize = 44;
inline constexpr uint64_t kRiffSizeOffset = 4;
inline constexpr uint64_t kDataSizeOffset = 40;
// The RIFF size counts everything after its own field except the samples themselves.
inline constexpr uint32_t kRiffSizeOverhead = 36;

inline constexpr size_t kBlockPairs = 256;
inline constexpr size_t kBlockSamples = 2 * kBlockPairs;
inline constexpr size_t kBlockBytes = 2 * kBlockSamples;

// The header with both size fields 0; they are filled in by PatchWavSizes.
void WriteWavFileHeader(OutputFile& file);
void PatchWavSizes(OutputFile& file, uint32_t dataBytes);

// Writes the whole blocks among count samples as interleaved pairs and returns the bytes
// written; the samples of a last, partial block are dropped.
uint32_t WriteSampleBlocks(OutputFile& file, const int16_t* samples, size_t count);
// The same for samples stored as little-endian bytes (the plain PCM kinds), read in place.
uint32_t WriteStoredSampleBlocks(OutputFile& file, const uint8_t* bytes, size_t count);

}  // namespace reelout
