/*
 * Copies samples between planar pictures and macroblock blocks, and moves pictures into and out of
 * the black border. Both macroblock copies locate their blocks through PlaceOf, and FramePicture
 * and CropFrame use the same offsets, so each pair undoes the other apart from clipping. The
 * macroblock copies rely on the caller for a column and row inside the picture.
 */
#include "tools/mkdisc/video/macroblock_samples.h"

#include <algorithm>

namespace reelout::mkdisc {

namespace {

// Where block b of a macroblock lies: plane, and top-left sample in that plane.
struct BlockPlace {
  int plane, x, y;
};

// Block 3 of macroblock (2, 1) starts at luminance (40, 24) and its Cb block at (16, 8), since
// chrominance planes have half the width and height.
BlockPlace PlaceOf(int block, int column, int row) {
  if (block < 4) return {0, 16 * column + 8 * (block & 1), 16 * row + 8 * (block >> 1)};
  return {block - 3, 8 * column, 8 * row};
}

}  // namespace

MacroblockBlocks LoadMacroblock(const YuvPicture& picture, int column, int row) {
  MacroblockBlocks blocks{};
  for (int b = 0; b < 6; ++b) {
    BlockPlace place = PlaceOf(b, column, row);
    const auto& samples = picture.Plane(place.plane);
    int stride = picture.PlaneWidth(place.plane);
    for (int i = 0; i < 64; ++i) {
      blocks[b][i] = samples[static_cast<size_t>((place.y + i / 8) * stride + place.x + i % 8)];
    }
  }
  return blocks;
}

void StoreMacroblock(YuvPicture& picture, int column, int row, const MacroblockBlocks& blocks) {
  for (int b = 0; b < 6; ++b) {
    BlockPlace place = PlaceOf(b, column, row);
    auto& samples = picture.Plane(place.plane);
    int stride = picture.PlaneWidth(place.plane);
    for (int i = 0; i < 64; ++i) {
      // Quantisation error can push decoded samples past either end of a byte; without the clamp
      // the cast would wrap 260 to 4.
      samples[static_cast<size_t>((place.y + i / 8) * stride + place.x + i % 8)] =
          static_cast<uint8_t>(std::clamp(blocks[b][i], 0, 255));
    }
  }
}

YuvPicture BlackFrame(int widthMb, int heightMb) {
  YuvPicture framed(widthMb + 2 * kBorderMb, heightMb + 2 * kBorderMb);
  std::fill(framed.y.begin(), framed.y.end(), 0);
  std::fill(framed.cb.begin(), framed.cb.end(), 128);
  std::fill(framed.cr.begin(), framed.cr.end(), 128);
  return framed;
}

YuvPicture FramePicture(const YuvPicture& picture) {
  YuvPicture framed = BlackFrame(picture.widthMb, picture.heightMb);
  for (int plane = 0; plane < 3; ++plane) {
    // Border width in this plane's own samples: 32 for luminance, 16 for chrominance. Luminance
    // sample (0, 0) therefore lands at (32, 32).
    int offset = (plane == 0 ? 16 : 8) * kBorderMb;
    int width = picture.PlaneWidth(plane), stride = framed.PlaneWidth(plane);
    for (int y = 0; y < picture.PlaneHeight(plane); ++y) {
      auto from = picture.Plane(plane).begin() + y * width;
      std::copy(from, from + width, framed.Plane(plane).begin() + (y + offset) * stride + offset);
    }
  }
  return framed;
}

YuvPicture CropFrame(const YuvPicture& framed) {
  YuvPicture picture(framed.widthMb - 2 * kBorderMb, framed.heightMb - 2 * kBorderMb);
  for (int plane = 0; plane < 3; ++plane) {
    int offset = (plane == 0 ? 16 : 8) * kBorderMb;
    int width = picture.PlaneWidth(plane), stride = framed.PlaneWidth(plane);
    for (int y = 0; y < picture.PlaneHeight(plane); ++y) {
      auto from = framed.Plane(plane).begin() + (y + offset) * stride + offset;
      std::copy(from, from + width, picture.Plane(plane).begin() + y * width);
    }
  }
  return picture;
}

}  // namespace reelout::mkdisc
