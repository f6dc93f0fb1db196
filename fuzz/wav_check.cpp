/*
 * Compares the sample bytes a WAV file really holds with its two header size fields and with the
 * writer's own count, and returns a message when they disagree. The length check comes first
 * because the field reads and the subtraction rely on a whole header.
 */
#include "fuzz/wav_check.h"

#include <cstdio>

#include "audio/wav_writer.h"

namespace reelout::fuzz {
namespace {

// Reads without a bounds check: four bytes must lie at offset.
uint32_t Little32(std::span<const uint8_t> bytes, size_t offset) {
  return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
         uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace

std::string CheckWavFile(std::span<const uint8_t> file, uint64_t dataBytes) {
  char text[200];
  if (file.size() < kWavHeaderSize) {
    std::snprintf(text, sizeof text, "WAV file of %zu bytes has no whole header", file.size());
    return text;
  }
  uint64_t written = file.size() - kWavHeaderSize;
  uint32_t riffSize = Little32(file, kRiffSizeOffset);
  uint32_t dataSize = Little32(file, kDataSizeOffset);
  // Compared in 64 bits, so sample data too long for the 32-bit fields is reported instead of
  // wrapping into a match.
  if (written != dataBytes || dataSize != written || riffSize != written + kRiffSizeOverhead ||
      written % (kChannels * kBitsPerSample / 8) != 0) {
    std::snprintf(text, sizeof text,
                  "WAV file holds %llu sample bytes, its header says %u (RIFF %u), the writer "
                  "counted %llu",
                  static_cast<unsigned long long>(written), dataSize, riffSize,
                  static_cast<unsigned long long>(dataBytes));
    return text;
  }
  return "";
}

}  // namespace reelout::fuzz
