#pragma once
// The delta-coded sample stream: one token per sample, each the difference from the sample
// before it, with a running 16-bit sum that starts at 0 in every chunk.

#include <cstddef>
#include <cstdint>

namespace reelout {

// No chunk's sound decodes to more samples than this (60 blocks of 512).
inline constexpr size_t kMaxChunkSamples = 30720;
// So no delta stream needs more bytes than this to reach that many samples.
inline constexpr size_t kMaxDeltaStreamBytes = 2 * kMaxChunkSamples;

// Token layout, shared with the encoder of the mastering tool.
inline constexpr uint8_t kOneByteTokenFlag = 0x80;  // 1xxxxxxx: a 7-bit difference
inline constexpr int kMinOneByteDelta = -64;
inline constexpr int kMaxOneByteDelta = 63;
inline constexpr int kMinTwoByteDelta = -16384;  // 0xxxxxxx xxxxxxxx: a 15-bit difference
inline constexpr int kMaxTwoByteDelta = 16383;

// Decodes the tokens of stream[0, length) into samples, at most capacity of them, and returns
// how many it wrote. A two-byte token whose second byte lies beyond length is not read: a
// stream cut off inside a token ends with the last whole token, and samples beyond capacity
// are dropped, so a damaged stream can neither read nor write out of bounds.
size_t DecodeDeltaSamples(const uint8_t* stream, size_t length, int16_t* samples, size_t capacity);

}  // namespace reelout
