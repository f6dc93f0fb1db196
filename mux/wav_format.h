#pragma once
// The format and the sample bytes' place in a WAV file, from its RIFF chunks.

#include <cstdint>
#include <span>
#include <string>

namespace reelout {

struct WavFormat {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;
  uint64_t dataOffset = 0;  // the first sample byte
  uint64_t dataSize = 0;    // as the data chunk says
};

// Reads the chunks at the file's start (`head`, its first bytes) up to the data chunk; false
// with `error` set when there is no PCM format or data chunk among them.
bool ReadWavFormat(std::span<const uint8_t> head, WavFormat& format, std::string* error);

}  // namespace reelout
