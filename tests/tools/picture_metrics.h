#pragma once
// Comparing decoded pictures with their sources.

#include <cstdint>
#include <vector>

#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::mkdisc {

// Peak signal-to-noise ratio of one plane in dB; 99 for identical planes.
double Psnr(const YuvPicture& a, const YuvPicture& b, int plane);

// The largest distance between samples at the same place of any plane; INT_MAX when the
// pictures differ in size.
int SampleDeviation(const YuvPicture& a, const YuvPicture& b);

// The largest distance between the mean sample of a plane of a and that of the same plane of
// b: how far one picture is lighter or darker than the other as a whole.
double MeanDeviation(const YuvPicture& a, const YuvPicture& b);
// What MeanDeviation allows between a decoder's picture and the encoder's reconstruction. A
// conforming IDCT rounds without bias (IEEE 1180 allows 0.0015 a sample over many blocks),
// while a DC value off by one moves every sample of its block and of the blocks predicted from
// it the same way: by 1 at 8-bit intra DC precision, by 1/4 at 10-bit, which the largest
// distance of single samples lets through.
constexpr double kMaxMeanDeviation = 0.01;

// Cuts raw yuv420p bytes into pictures of the given sizes (in macroblocks); false when the
// bytes do not hold exactly those pictures.
bool SplitFrames(const std::vector<uint8_t>& yuv, const std::vector<std::pair<int, int>>& sizesMb,
                 std::vector<YuvPicture>& frames);

// The largest distance of a border sample of a framed picture from `value`.
int BorderDeviation(const YuvPicture& framed, int plane, int value);
// The largest distance of any sample of the plane from `value`.
int PlaneDeviation(const YuvPicture& picture, int plane, int value);

}  // namespace reelout::mkdisc
