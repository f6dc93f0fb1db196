/*
 * Measures how far pictures lie apart, plane by plane, and cuts raw yuv420p bytes into pictures to
 * measure. When sizes differ, the comparisons of two pictures return their worst value (0 dB,
 * INT_MAX or HUGE_VAL) instead of stopping, so a test's bound on the result fails.
 */
#include "tests/tools/picture_metrics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "tools/mkdisc/video/macroblock_samples.h"

namespace reelout::mkdisc {

double Psnr(const YuvPicture& a, const YuvPicture& b, int plane) {
  const auto& x = a.Plane(plane);
  const auto& y = b.Plane(plane);
  if (x.size() != y.size() || x.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double d = static_cast<double>(x[i]) - static_cast<double>(y[i]);
    sum += d * d;
  }
  // Identical planes would divide by zero below. For scale, a plane with every sample off by 1
  // gives 10 * log10(65025), about 48.1 dB.
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(x.size()) / sum);
}

int SampleDeviation(const YuvPicture& a, const YuvPicture& b) {
  int deviation = 0;
  for (int plane = 0; plane < 3; ++plane) {
    const auto& x = a.Plane(plane);
    const auto& y = b.Plane(plane);
    if (x.size() != y.size()) return INT_MAX;
    for (size_t i = 0; i < x.size(); ++i) deviation = std::max(deviation, std::abs(x[i] - y[i]));
  }
  return deviation;
}

double MeanDeviation(const YuvPicture& a, const YuvPicture& b) {
  double deviation = 0;
  for (int plane = 0; plane < 3; ++plane) {
    const auto& x = a.Plane(plane);
    const auto& y = b.Plane(plane);
    if (x.size() != y.size()) return HUGE_VAL;
    if (x.empty()) continue;
    // The differences keep their sign, so scattered errors cancel: half the samples at +1 and half
    // at -1 give 0 here but 1 in SampleDeviation.
    int64_t sum = 0;
    for (size_t i = 0; i < x.size(); ++i) sum += int{x[i]} - int{y[i]};
    deviation =
        std::max(deviation, std::abs(static_cast<double>(sum)) / static_cast<double>(x.size()));
  }
  return deviation;
}

// Appends to frames and leaves there what was cut before a failure.
bool SplitFrames(const std::vector<uint8_t>& yuv, const std::vector<std::pair<int, int>>& sizesMb,
                 std::vector<YuvPicture>& frames) {
  size_t offset = 0;
  for (auto [widthMb, heightMb] : sizesMb) {
    YuvPicture frame(widthMb, heightMb);
    for (int plane = 0; plane < 3; ++plane) {
      auto& samples = frame.Plane(plane);
      // This check comes before each advance, so offset never passes yuv.size() and the
      // subtraction cannot wrap.
      if (yuv.size() - offset < samples.size()) return false;
      std::copy_n(yuv.begin() + static_cast<std::ptrdiff_t>(offset), samples.size(),
                  samples.begin());
      offset += samples.size();
    }
    frames.push_back(std::move(frame));
  }
  return offset == yuv.size();
}

int BorderDeviation(const YuvPicture& framed, int plane, int value) {
  // A macroblock spans 16 luminance but 8 chrominance samples each way, as 4:2:0 halves both
  // directions.
  int border = (plane == 0 ? 16 : 8) * kBorderMb;
  int width = framed.PlaneWidth(plane), height = framed.PlaneHeight(plane);
  int deviation = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool inside = x >= border && x < width - border && y >= border && y < height - border;
      if (inside) continue;
      int sample = framed.Plane(plane)[static_cast<size_t>(y * width + x)];
      deviation = std::max(deviation, std::abs(sample - value));
    }
  }
  return deviation;
}

int PlaneDeviation(const YuvPicture& picture, int plane, int value) {
  int deviation = 0;
  for (uint8_t sample : picture.Plane(plane))
    deviation = std::max(deviation, std::abs(sample - value));
  return deviation;
}

}  // namespace reelout::mkdisc
