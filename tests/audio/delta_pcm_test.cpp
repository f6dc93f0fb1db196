/*
 * Checks the delta decoder against hand-written byte streams, then against the disc tool's
 * encoder. Tests go through Decode, which returns just the samples the decoder reports, so
 * comparing vectors checks count and values together. The hand-written streams pin the token
 * format, the 16-bit wrap, cut streams and full buffers on their own; the round trip then shows
 * that encoder and decoder agree.
 */
#include "audio/delta_pcm.h"

#include <gtest/gtest.h>

#include <vector>

#include "tools/mkdisc/audio/delta_encoder.h"

namespace reelout {
namespace {

// The vector starts at full capacity because the decoder writes through a raw pointer, and shrinks
// afterwards to the returned count.
std::vector<int16_t> Decode(const std::vector<uint8_t>& stream,
                            size_t capacity = kMaxChunkSamples) {
  std::vector<int16_t> samples(capacity);
  samples.resize(DecodeDeltaSamples(stream.data(), stream.size(), samples.data(), capacity));
  return samples;
}

struct TokenCase {
  std::vector<uint8_t> token;
  int difference;
};

TEST(DeltaPcm, EachTokenAddsItsDifferenceToThePreviousSample) {
  // A first byte with the top bit set is a whole token holding seven signed bits: 0xBF gives 63,
  // 0xC0 gives 64 - 128 = -64. Otherwise two bytes hold fifteen signed bits, high byte first: 0x40
  // 0x00 gives -16384.
  const TokenCase cases[] = {
      {{0x80}, 0},        {{0x81}, 1},         {{0xBF}, 63},          {{0xC0}, -64},
      {{0xFF}, -1},       {{0x00, 0x01}, 1},   {{0x3F, 0xFF}, 16383}, {{0x40, 0x00}, -16384},
      {{0x7F, 0xFF}, -1}, {{0x00, 0x80}, 128},
  };
  for (const TokenCase& c : cases) {
    // 0x03 0xE8 sets the first sample to 1000.
    std::vector<uint8_t> stream = {0x03, 0xE8};
    stream.insert(stream.end(), c.token.begin(), c.token.end());
    std::vector<int16_t> samples = Decode(stream);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], 1000);
    EXPECT_EQ(samples[1], 1000 + c.difference) << "first byte " << int{c.token[0]};
  }
}

TEST(DeltaPcm, TheRunningSumWrapsToSixteenBits) {
  // 16383 + 16383 + 1 = 32767, then +1 wraps to -32768, and -1 wraps back.
  EXPECT_EQ(Decode({0x3F, 0xFF, 0x3F, 0xFF, 0x81, 0x81, 0xFF}),
            (std::vector<int16_t>{16383, 32766, 32767, -32768, 32767}));
}

TEST(DeltaPcm, AStreamCutInsideATokenEndsWithTheTokenBefore) {
  // 0x81 adds 1 and 0x82 adds 2, giving 1 and 3; the lone 0x00 opens a two-byte token that never
  // ends, so it adds no sample.
  EXPECT_EQ(Decode({0x81, 0x82, 0x00}), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(Decode({0x00}), (std::vector<int16_t>{}));
  // The last byte alone: a one-byte token is read after either size, a two-byte one is not.
  EXPECT_EQ(Decode({0x00, 0x01, 0x81}), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(Decode({0x81, 0x00, 0x01, 0x00}), (std::vector<int16_t>{1, 2}));
}

TEST(DeltaPcm, SamplesBeyondTheCapacityAreDropped) {
  // Each token adds 1, so the last sample kept equals the number of samples kept.
  std::vector<uint8_t> stream(kMaxChunkSamples + 100, 0x81);
  std::vector<int16_t> samples = Decode(stream);
  ASSERT_EQ(samples.size(), kMaxChunkSamples);
  EXPECT_EQ(samples.back(), static_cast<int16_t>(kMaxChunkSamples));
  EXPECT_EQ(Decode({0x81, 0x81, 0x81}, 2).size(), 2u);
  // Full with one byte left, and with a two-byte token left.
  EXPECT_EQ(Decode({0x81, 0x81}, 1), (std::vector<int16_t>{1}));
  EXPECT_EQ(Decode({0x81, 0x00, 0x01}, 1), (std::vector<int16_t>{1}));
}

TEST(DeltaPcm, EncoderRoundTripsEveryStepItCanSay) {
  // The first list hits the limits of both token sizes: steps of 63 and -64, then 16383 and
  // -16384. In the second, -32767 to 32767 is a step of -2 after wrapping.
  const std::vector<int16_t> sources[] = {
      {0, 63, -1, -65, 16318, -66, 0},
      {16383, 32766, 32767, -32768, -32767, 32767},  // steps that wrap
      {-16384, -1, 16382, -2},
  };
  for (const auto& source : sources) {
    std::vector<uint8_t> stream;
    ASSERT_TRUE(mkdisc::EncodeDeltaStream(source, stream));
    EXPECT_EQ(Decode(stream), source);
  }
  std::vector<uint8_t> stream;
  // One past each limit: a step of 16384, and -16385 counted from the starting value 0.
  EXPECT_FALSE(mkdisc::EncodeDeltaStream(std::vector<int16_t>{0, 16384}, stream));
  EXPECT_FALSE(mkdisc::EncodeDeltaStream(std::vector<int16_t>{-16385}, stream));
}

}  // namespace
}  // namespace reelout
