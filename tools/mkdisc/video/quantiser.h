#pragma once
// Quantisation of DCT coefficients for the game's pictures, and the dequantisation a standard
// MPEG-2 decoder applies (ISO/IEC 13818-2 7.4: linear quantiser scale, saturation, mismatch
// control), so the encoder predicts from exactly what the decoder reconstructs.

#include <array>
#include <cstdint>

#include "tools/mkdisc/video/block_transform.h"
#include "video/quantiser_matrices.h"

namespace reelout::mkdisc {

// Quantised levels in natural order (index 8 * row + column).
using LevelBlock = std::array<int, 64>;

// The scan and the matrices are the stream's own.
using reelout::kNonIntraMatrix;
using reelout::kZigzagScan;
inline constexpr const std::array<uint8_t, 64>& kIntraMatrix = kDefaultIntraMatrix;

// The largest magnitude a dequantised coefficient may reach. The standard saturates at 2047,
// but decoders that skip saturation must see the same picture, so levels never need it.
inline constexpr int kMaxCoefficient = 2047;

// quantiser_scale for a quantiser_scale_code with q_scale_type 0.
inline int QuantiserScale(int code) {
  return 2 * code;
}
// intra_dc_mult, and the largest DC level, for a picture's DC precision.
inline int IntraDcMultiplier(bool tenBitDc) {
  return tenBitDc ? 2 : 8;
}
inline int MaxIntraDc(bool tenBitDc) {
  return tenBitDc ? 1023 : 255;
}

LevelBlock QuantiseIntra(const CoefficientBlock& coefficients, bool tenBitDc, int scale);
LevelBlock QuantiseNonIntra(const CoefficientBlock& coefficients, int scale);

// Turns every zero level (the intra DC excepted) into +-1, the sign following the coefficient,
// so the block carries a code for every position.
void FillZeroLevels(LevelBlock& levels, const CoefficientBlock& coefficients, bool intra);

SampleBlock DequantiseIntra(const LevelBlock& levels, bool tenBitDc, int scale);
SampleBlock DequantiseNonIntra(const LevelBlock& levels, int scale);

}  // namespace reelout::mkdisc
