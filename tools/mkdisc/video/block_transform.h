#pragma once
// The 8x8 discrete cosine transform pair of ISO/IEC 13818-2 Annex A, computed in double
// precision. The inverse is the reference one a conforming decoder approximates, so the
// encoder's reconstruction stays within a sample of what a real decoder shows.

#include <array>

namespace reelout::mkdisc {

// 64 values in natural order: index 8 * row + column (row = vertical frequency for
// coefficients, picture row for samples).
using SampleBlock = std::array<int, 64>;
using CoefficientBlock = std::array<double, 64>;

CoefficientBlock ForwardDct(const SampleBlock& samples);
// Rounds to the nearest integer and clips to [-256, 255], as Annex A prescribes.
SampleBlock InverseDct(const SampleBlock& coefficients);

}  // namespace reelout::mkdisc
