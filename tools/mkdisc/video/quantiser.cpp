/*
 * Quantises transform coefficients into levels and turns levels back into coefficients as the
 * decoder does. Levels are cut back on the way in so that their dequantised values need no
 * saturation, and the clamp on the way out leaves them unchanged. Mismatch control runs last,
 * because it depends on the sum of the finished block.
 */
#include "tools/mkdisc/video/quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace reelout::mkdisc {

namespace {

int Sign(int v) {
  return (v > 0) - (v < 0);
}

// Level 3 with weight 16 and scale 8 gives 24 intra, but 7 * 16 * 8 / 32 = 28 non-intra, the
// middle of 24 ... 32.
int DequantiseAc(int level, int weight, int scale, bool intra) {
  int k = intra ? 0 : Sign(level);
  return (2 * level + k) * weight * scale / 32;
}

// The largest level whose dequantised value stays within kMaxCoefficient.
int LimitLevel(int level, int weight, int scale, bool intra) {
  // Stops at 0 at the latest. Intra with weight 16 and scale 62, level 40 gives 2480 and drops to
  // 33, which gives 2046.
  while (std::abs(DequantiseAc(level, weight, scale, intra)) > kMaxCoefficient) {
    level -= Sign(level);
  }
  return level;
}

void ControlMismatch(SampleBlock& f) {
  int sum = 0;
  for (int v : f) sum += v;
  // Makes an even sum odd. An odd f[63] goes down and an even one up, so 2047 and -2048 both stay
  // in range.
  if ((sum & 1) == 0) f[63] += (f[63] & 1) ? -1 : 1;
}

}  // namespace

LevelBlock QuantiseIntra(const CoefficientBlock& coefficients, bool tenBitDc, int scale) {
  LevelBlock levels{};
  int dc = static_cast<int>(std::lround(coefficients[0] / IntraDcMultiplier(tenBitDc)));
  levels[0] = std::clamp(dc, 0, MaxIntraDc(tenBitDc));
  for (int i = 1; i < 64; ++i) {
    int level = static_cast<int>(std::lround(16 * coefficients[i] / (kIntraMatrix[i] * scale)));
    levels[i] = LimitLevel(level, kIntraMatrix[i], scale, true);
  }
  return levels;
}

LevelBlock QuantiseNonIntra(const CoefficientBlock& coefficients, int scale) {
  LevelBlock levels{};
  for (int i = 0; i < 64; ++i) {
    // Truncation: the decoder reconstructs the middle of each interval (2 * level + sign).
    auto level = static_cast<int>(16 * coefficients[i] / (kNonIntraMatrix[i] * scale));
    levels[i] = LimitLevel(level, kNonIntraMatrix[i], scale, false);
  }
  return levels;
}

void FillZeroLevels(LevelBlock& levels, const CoefficientBlock& coefficients, bool intra) {
  for (int i = intra ? 1 : 0; i < 64; ++i) {
    if (levels[i] == 0) levels[i] = coefficients[i] < 0 ? -1 : 1;
  }
}

SampleBlock DequantiseIntra(const LevelBlock& levels, bool tenBitDc, int scale) {
  SampleBlock f{};
  f[0] = levels[0] * IntraDcMultiplier(tenBitDc);
  for (int i = 1; i < 64; ++i) {
    f[i] = std::clamp(DequantiseAc(levels[i], kIntraMatrix[i], scale, true), -2048, 2047);
  }
  ControlMismatch(f);
  return f;
}

SampleBlock DequantiseNonIntra(const LevelBlock& levels, int scale) {
  SampleBlock f{};
  for (int i = 0; i < 64; ++i) {
    f[i] = std::clamp(DequantiseAc(levels[i], kNonIntraMatrix[i], scale, false), -2048, 2047);
  }
  ControlMismatch(f);
  return f;
}

}  // namespace reelout::mkdisc
