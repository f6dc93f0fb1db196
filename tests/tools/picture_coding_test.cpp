// The encoder's arithmetic: transforms, quantiser bounds, motion compensation at the border.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/mkdisc/video/macroblock_samples.h"
#include "tools/mkdisc/video/motion_search.h"
#include "tools/mkdisc/video/quantiser.h"

namespace reelout::mkdisc {
namespace {

// The same seed gives the same block on each run. The shift drops the generator's lowest bits,
// which repeat with short periods, and the + 1 makes high itself reachable.
SampleBlock RandomBlock(uint32_t seed, int low, int high) {
  SampleBlock block{};
  for (int& v : block) {
    seed = seed * 1664525u + 1013904223u;
    v = low + static_cast<int>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
  }
  return block;
}

TEST(PictureCodingTest, InverseTransformUndoesTheForwardOne) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SampleBlock samples = RandomBlock(seed, -256, 255);
    CoefficientBlock f = ForwardDct(samples);
    SampleBlock rounded{};
    // Rounding to whole coefficients loses a little, hence the tolerance of 1 below.
    for (int i = 0; i < 64; ++i) rounded[i] = static_cast<int>(std::lround(f[i]));
    SampleBlock back = InverseDct(rounded);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(back[i], samples[i], 1) << seed << " " << i;
  }
}

// Whatever the block and the quantiser, no dequantised coefficient passes 2047, so decoders
// that do not saturate reconstruct the same picture.
TEST(PictureCodingTest, DequantisedCoefficientsStayWithinRange) {
  struct Case {
    const char* name;
    SampleBlock samples;
  };
  SampleBlock extreme{};
  // Neighbours alternate between the two ends of the range, which puts the largest coefficient at
  // the highest frequency, index 63.
  for (int i = 0; i < 64; ++i) extreme[i] = ((i / 8 + i % 8) & 1) ? 255 : -256;
  const Case cases[] = {{"random", RandomBlock(7, -256, 255)}, {"checkerboard", extreme}};
  for (const Case& c : cases) {
    for (int code : {1, 2, 31}) {
      int scale = QuantiserScale(code);
      CoefficientBlock f = ForwardDct(c.samples);
      for (const SampleBlock& d : {DequantiseIntra(QuantiseIntra(f, true, scale), true, scale),
                                   DequantiseNonIntra(QuantiseNonIntra(f, scale), scale)}) {
        // Starts at 1, so the DC coefficient is not covered here.
        for (int i = 1; i < 64; ++i) EXPECT_LE(std::abs(d[i]), kMaxCoefficient) << c.name;
      }
    }
  }
}

// A flat block of 200 has the DC coefficient 8 * 200 = 1600. The coarser precision divides it by 8
// and gives 200, the finer one by 2 and gives 800, and 800 * 2 restores 1600.
TEST(PictureCodingTest, IntraDcLevelFollowsThePrecision) {
  SampleBlock flat{};
  flat.fill(200);
  CoefficientBlock f = ForwardDct(flat);
  EXPECT_EQ(QuantiseIntra(f, false, 2)[0], 200);
  EXPECT_EQ(QuantiseIntra(f, true, 2)[0], 800);
  EXPECT_EQ(DequantiseIntra(QuantiseIntra(f, true, 2), true, 2)[0], 1600);
}

// Vectors count whole luminance samples, and the frame adds 32 on each side of the 64x32 picture.
// From the first macroblock x may reach 80, as 32 + 80 + 16 = 128, the framed width, and y may
// reach 48, as 32 + 48 + 16 = 96. Chrominance moves by half the vector, so -1 falls between a
// border and a picture sample.
TEST(PictureCodingTest, VectorsIntoTheBorderPredictBlack) {
  YuvPicture picture(4, 2);
  std::fill(picture.y.begin(), picture.y.end(), 200);
  std::fill(picture.cb.begin(), picture.cb.end(), 60);
  YuvPicture framed = FramePicture(picture);
  struct Case {
    MotionVector vector;
    bool fits;
    int luma, cb;  // of the prediction's first sample
  };
  const Case cases[] = {
      {{0, 0}, true, 200, 60},  {{-32, -32}, true, 0, 128}, {{-33, 0}, false, 0, 0},
      {{-1, -1}, true, 0, 111},  // (3 * 128 + 60 + 2) / 4
      {{-17, 0}, true, 0, 128}, {{80, 0}, true, 0, 128},    {{81, 0}, false, 0, 0},
      {{0, 32}, true, 0, 128},  {{0, 48}, true, 0, 128},    {{0, 49}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vector.x) + "," + std::to_string(c.vector.y));
    ASSERT_EQ(VectorFits(framed, 0, 0, c.vector), c.fits);
    if (!c.fits) continue;
    MacroblockBlocks p = PredictMacroblock(framed, 0, 0, c.vector);
    EXPECT_EQ(p[0][0], c.luma);
    EXPECT_EQ(p[4][0], c.cb);
  }
}

TEST(PictureCodingTest, OddVectorsAverageChrominance) {
  YuvPicture framed = BlackFrame(2, 1);
  // Cb column 16 (the picture's first) 100, its neighbour 50.
  for (int y = 0; y < framed.ChromaHeight(); ++y) {
    framed.cb[static_cast<size_t>(y * framed.ChromaWidth() + 16)] = 100;
    framed.cb[static_cast<size_t>(y * framed.ChromaWidth() + 17)] = 50;
  }
  EXPECT_EQ(PredictMacroblock(framed, 0, 0, {1, 0})[4][0], 75);
  EXPECT_EQ(PredictMacroblock(framed, 0, 0, {-1, 0})[4][0], 114);  // (128 + 100 + 1) / 2
  // The rows are alike, so averaging four samples changes nothing: (100 + 50 + 100 + 50 + 2) / 4 =
  // 75.
  EXPECT_EQ(PredictMacroblock(framed, 0, 0, {1, 1})[4][0], 75);
}

TEST(PictureCodingTest, NearestFittingVectorStaysInside) {
  YuvPicture framed = BlackFrame(40, 8);
  for (int column : {0, 5, 39}) {
    // From column 39 only 32 samples remain to the right (704 - 656 - 16), so x has to turn to
    // -112; at column 0 only +112 fits.
    MotionVector v = NearestFittingVector(framed, column, 0, {112, 72});
    EXPECT_TRUE(VectorFits(framed, column, 0, v)) << column;
    EXPECT_EQ(std::abs(v.x), 112) << column;
  }
}

}  // namespace
}  // namespace reelout::mkdisc
