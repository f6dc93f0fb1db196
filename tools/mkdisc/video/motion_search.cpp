/*
 * Finds where a macroblock best matches a framed reference and builds the prediction from there.
 * Game macroblock positions are shifted by the border before use, so vectors may point into it.
 * VectorFits screens every candidate of the search; PredictMacroblock reads without that check, so
 * its vector must have passed VectorFits or come from SearchMotion or NearestFittingVector.
 */
#include "tools/mkdisc/video/motion_search.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace reelout::mkdisc {

namespace {

int FramedOrigin(int gameIndex) {
  return 16 * (gameIndex + kBorderMb);
}

bool AxisFits(int origin, int v, int extent) {
  return v >= kMinVector && v <= kMaxVector && origin + v >= 0 && origin + v + 16 <= extent;
}

// For a macroblock inside the picture the bounds include 0, so the lower one cannot exceed the
// upper.
int AxisClamp(int origin, int v, int extent) {
  return std::clamp(v, std::max(kMinVector, -origin), std::min(kMaxVector, extent - 16 - origin));
}

uint8_t At(const YuvPicture& p, int plane, int x, int y) {
  return p.Plane(plane)[static_cast<size_t>(y * p.PlaneWidth(plane) + x)];
}

// One chrominance block, with the rounding of ISO/IEC 13818-2 7.6.4.
SampleBlock PredictChroma(const YuvPicture& framed, int plane, int x0, int y0, MotionVector v) {
  // A whole luminance sample is half a chrominance sample: the low bit asks for averaging and the
  // shift rounds down. A vector of -3 becomes -2 plus a half, that is -1.5.
  int half = v.x & 1, halfY = v.y & 1;
  int bx = x0 + (v.x >> 1), by = y0 + (v.y >> 1);
  SampleBlock block{};
  for (int i = 0; i < 64; ++i) {
    int x = bx + i % 8, y = by + i / 8;
    int sum = At(framed, plane, x, y) + At(framed, plane, x + half, y) +
              At(framed, plane, x, y + halfY) + At(framed, plane, x + half, y + halfY);
    // One formula serves every case: with no half step the four terms are equal and the sample
    // returns unchanged; with one it is (a + b + 1) >> 1.
    block[i] = (sum + 2) >> 2;
  }
  return block;
}

}  // namespace

bool VectorFits(const YuvPicture& framed, int column, int row, MotionVector vector) {
  return AxisFits(FramedOrigin(column), vector.x, framed.Width()) &&
         AxisFits(FramedOrigin(row), vector.y, framed.Height());
}

MacroblockBlocks PredictMacroblock(const YuvPicture& framed, int column, int row,
                                   MotionVector vector) {
  MacroblockBlocks blocks{};
  int x0 = FramedOrigin(column) + vector.x, y0 = FramedOrigin(row) + vector.y;
  for (int b = 0; b < 4; ++b) {
    for (int i = 0; i < 64; ++i) {
      blocks[b][i] = At(framed, 0, x0 + 8 * (b & 1) + i % 8, y0 + 8 * (b >> 1) + i / 8);
    }
  }
  for (int plane = 1; plane < 3; ++plane) {
    blocks[3 + plane] =
        PredictChroma(framed, plane, FramedOrigin(column) / 2, FramedOrigin(row) / 2, vector);
  }
  return blocks;
}

int LumaSad(const MacroblockBlocks& a, const MacroblockBlocks& b) {
  int sad = 0;
  for (int block = 0; block < 4; ++block) {
    for (int i = 0; i < 64; ++i) sad += std::abs(a[block][i] - b[block][i]);
  }
  return sad;
}

MotionVector SearchMotion(const YuvPicture& framed, const MacroblockBlocks& source, int column,
                          int row, MotionVector hint, int range) {
  MotionVector best{};
  int bestSad = INT_MAX;
  // Luminance vectors are whole samples: the prediction is the reference's samples as they are.
  auto sadAt = [&](MotionVector v) {
    int x0 = FramedOrigin(column) + v.x, y0 = FramedOrigin(row) + v.y, sad = 0;
    for (int b = 0; b < 4; ++b) {
      for (int i = 0; i < 64; ++i) {
        int sample = At(framed, 0, x0 + 8 * (b & 1) + i % 8, y0 + 8 * (b >> 1) + i / 8);
        sad += std::abs(source[b][i] - sample);
      }
    }
    return sad;
  };
  auto consider = [&](MotionVector v) {
    if (!VectorFits(framed, column, row, v)) return;
    int sad = sadAt(v);
    // Strictly less, so a tie keeps the earlier candidate and zero wins over an equal match.
    if (sad < bestSad) {
      bestSad = sad;
      best = v;
    }
  };
  consider({});
  consider(hint);
  // Copied, because best moves during the scan while the window must stay put.
  MotionVector centre = best;
  for (int dy = -range; dy <= range; ++dy) {
    for (int dx = -range; dx <= range; ++dx) consider({centre.x + dx, centre.y + dy});
  }
  return best;
}

MotionVector NearestFittingVector(const YuvPicture& framed, int column, int row,
                                  MotionVector wanted) {
  int ox = FramedOrigin(column), oy = FramedOrigin(row);
  // Each axis is settled on its own. In a reference 416 samples wide with origin 352, 112 would
  // end at 480, so it becomes -112, which starts at 240.
  auto axis = [](int origin, int v, int extent) {
    if (AxisFits(origin, v, extent)) return v;
    if (AxisFits(origin, -v, extent)) return -v;
    return AxisClamp(origin, v, extent);
  };
  return {axis(ox, wanted.x, framed.Width()), axis(oy, wanted.y, framed.Height())};
}

}  // namespace reelout::mkdisc
