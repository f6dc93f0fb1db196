#pragma once
// Forward motion compensation from a framed reference picture, as an MPEG-2 decoder forms it,
// and a small search for the vector of each predicted macroblock.

#include "tools/mkdisc/video/macroblock_samples.h"

namespace reelout::mkdisc {

// Whole luminance samples, in the coordinates of the framed picture (border included).
struct MotionVector {
  int x = 0;
  int y = 0;
  bool operator==(const MotionVector&) const = default;
};

// Game vectors are kept within this range so the rewriter's f_code 5 output can hold them.
inline constexpr int kMinVector = -128;
inline constexpr int kMaxVector = 127;

// Whether the vector of game macroblock (column, row) stays inside the framed reference.
bool VectorFits(const YuvPicture& framed, int column, int row, MotionVector vector);

// The prediction of game macroblock (column, row); the chrominance vector is half the
// luminance one, with the decoder's half-sample averaging where it is odd.
MacroblockBlocks PredictMacroblock(const YuvPicture& framed, int column, int row,
                                   MotionVector vector);

int LumaSad(const MacroblockBlocks& a, const MacroblockBlocks& b);

// The best vector (least luminance SAD) among zero, the hint, and every vector within `range`
// samples of the better of those two. Only vectors that fit are tried; zero always fits.
MotionVector SearchMotion(const YuvPicture& framed, const MacroblockBlocks& source, int column,
                          int row, MotionVector hint, int range);

// A legal vector as close to `wanted` as the picture allows: the same, else mirrored, else
// clamped into the reference.
MotionVector NearestFittingVector(const YuvPicture& framed, int column, int row,
                                  MotionVector wanted);

}  // namespace reelout::mkdisc
