#pragma once
// Source sound for mastering: 48 kHz 16-bit stereo, generated or read from a WAV file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace reelout::mkdisc {

// Sample pairs interleaved left, right, as a WAV file stores them.
using StereoSamples = std::vector<int16_t>;

// A sine per channel; amplitude up to 32767.
StereoSamples GenerateTone(size_t pairs, double leftHz, double rightHz, int amplitude);
// Uniform noise in [-amplitude, amplitude], the same for the same seed.
StereoSamples GenerateNoise(size_t pairs, int amplitude, uint32_t seed);

// The samples of a 48 kHz 16-bit stereo PCM WAV file; false with a reason otherwise.
bool ReadWavFile(const std::filesystem::path& path, StereoSamples& samples, std::string& error);

// The chunks' order: per block of 256 pairs, the 256 left samples and then the 256 right ones.
// Only whole blocks are taken.
std::vector<int16_t> ToBlockOrder(std::span<const int16_t> interleaved);

}  // namespace reelout::mkdisc
