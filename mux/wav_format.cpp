/*
 * Walks the RIFF chunks in the bytes it is given, checks the format chunk and stops at the data
 * chunk, whose place and size it reports. The format chunk has to come first and lie wholly within
 * those bytes, while of the data chunk only the eight header bytes are needed.
 */
#include "mux/wav_format.h"

#include <cstring>

namespace reelout {
namespace {

constexpr uint16_t kPcmFormatTag = 1;

uint32_t Little32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Little16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The caller makes sure that size bytes are there; the test for 16 comes first because the last
// field read ends at byte 16.
bool ReadFmtChunk(const uint8_t* body, uint32_t size, WavFormat& format) {
  if (size < 16 || Little16(body) != kPcmFormatTag) return false;
  format.channels = Little16(body + 2);
  // A rate above the range of int turns negative here and is refused below.
  format.sampleRate = static_cast<int>(Little32(body + 4));
  format.bitsPerSample = Little16(body + 14);
  return format.channels > 0 && format.sampleRate > 0 && format.bitsPerSample == 16;
}

}  // namespace

bool ReadWavFormat(std::span<const uint8_t> head, WavFormat& format, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
    return fail("the sound is not a WAV file");
  }
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= head.size();) {
    const uint8_t* chunk = head.data() + at;
    uint32_t size = Little32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      // Samples ahead of their format cannot be described, so this ends in the failure below.
      if (!haveFormat) break;
      format.dataOffset = at + 8;
      format.dataSize = size;
      return true;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (at + 8 + size > head.size() || !ReadFmtChunk(chunk + 8, size, format)) {
        return fail("the WAV file holds no 16-bit PCM");
      }
      haveFormat = true;
    }
    // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + uint64_t{size} + (size & 1);  // chunks are padded to an even length
  }
  return fail("the WAV file has no PCM format and data");
}

}  // namespace reelout
