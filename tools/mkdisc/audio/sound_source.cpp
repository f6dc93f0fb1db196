/*
 * Supplies stereo samples, computed as tones or noise or read from a WAV file, and reorders them
 * for the chunks. They stay interleaved, left before right, until ToBlockOrder turns each 256-pair
 * block into its left samples followed by its right ones.
 */
#include "tools/mkdisc/audio/sound_source.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>

#include "audio/wav_writer.h"

namespace reelout::mkdisc {

namespace {

uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool FormatIsOurs(const uint8_t* fmt, uint32_t size) {
  constexpr uint16_t kPcm = 1;
  constexpr uint16_t kExtensible = 0xFFFE;
  // The fields read below reach up to byte 16.
  if (size < 16) return false;
  uint16_t format = Read16(fmt);
  return (format == kPcm || format == kExtensible) && Read16(fmt + 2) == kChannels &&
         Read32(fmt + 4) == kSampleRate && Read16(fmt + 14) == kBitsPerSample;
}

}  // namespace

StereoSamples GenerateTone(size_t pairs, double leftHz, double rightHz, int amplitude) {
  StereoSamples samples(2 * pairs);
  for (size_t i = 0; i < pairs; ++i) {
    // The phase of a 1 Hz tone: at 1000 Hz, pair 12 is a quarter turn in, so its sample equals the
    // amplitude, which must fit 16 bits.
    double t = 2 * std::numbers::pi * static_cast<double>(i) / kSampleRate;
    samples[2 * i] = static_cast<int16_t>(std::lround(amplitude * std::sin(leftHz * t)));
    samples[2 * i + 1] = static_cast<int16_t>(std::lround(amplitude * std::sin(rightHz * t)));
  }
  return samples;
}

StereoSamples GenerateNoise(size_t pairs, int amplitude, uint32_t seed) {
  // The generator's numbers are fixed for a seed, but the distribution's method is left to the
  // library, so samples can differ between standard libraries.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-amplitude, amplitude);
  StereoSamples samples(2 * pairs);
  for (int16_t& sample : samples) sample = static_cast<int16_t>(value(random));
  return samples;
}

bool ReadWavFile(const std::filesystem::path& path, StereoSamples& samples, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  // The buffer iterators do not touch the stream's state, so a failure seen here comes from
  // opening the file.
  if (!in.eof() && in.fail()) {
    error = "cannot read the WAV file";
    return false;
  }
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
    error = "not a RIFF WAVE file";
    return false;
  }
  bool formatSeen = false;
  for (size_t at = 12; bytes.size() - at >= 8;) {
    std::string id(bytes.begin() + at, bytes.begin() + at + 4);
    size_t size = std::min<size_t>(Read32(&bytes[at + 4]), bytes.size() - at - 8);
    const uint8_t* body = &bytes[at + 8];
    if (id == "fmt ") {
      if (!FormatIsOurs(body, static_cast<uint32_t>(size))) {
        error = "the WAV file is not 48000 Hz 16-bit stereo PCM";
        return false;
      }
      formatSeen = true;
    } else if (id == "data" && formatSeen) {
      // Whole pairs only: 10 bytes give 2 pairs, so 4 samples.
      samples.resize(size / 4 * 2);
      for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(Read16(body + 2 * i));
      }
      return true;
    }
    at += 8 + size + (size & 1);
  }
  error = "the WAV file has no format and data chunks";
  return false;
}

std::vector<int16_t> ToBlockOrder(std::span<const int16_t> interleaved) {
  // Samples beyond the last whole block are dropped; CheckPlan refuses such a sound beforehand.
  size_t blocks = interleaved.size() / kBlockSamples;
  std::vector<int16_t> ordered(blocks * kBlockSamples);
  for (size_t k = 0; k < blocks; ++k) {
    const int16_t* pairs = interleaved.data() + k * kBlockSamples;
    int16_t* block = ordered.data() + k * kBlockSamples;
    for (size_t i = 0; i < kBlockPairs; ++i) {
      // Within a block, pair 3 moves from places 6 and 7 to 3 and 259.
      block[i] = pairs[2 * i];
      block[kBlockPairs + i] = pairs[2 * i + 1];
    }
  }
  return ordered;
}

}  // namespace reelout::mkdisc
