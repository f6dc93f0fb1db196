#pragma once
// Moving samples between pictures and the six 8x8 blocks of a 4:2:0 macroblock, and the framed
// picture a decoder holds: the game's picture inside a black border two macroblocks wide.

#include <array>

#include "tools/mkdisc/video/block_transform.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::mkdisc {

// Blocks 0 to 3 luminance (raster order within the macroblock), 4 Cb, 5 Cr.
using MacroblockBlocks = std::array<SampleBlock, 6>;

// The border is two macroblocks on every side; border samples are luminance 0, chrominance 128.
inline constexpr int kBorderMb = 2;

// Macroblock (column, row) of the picture.
MacroblockBlocks LoadMacroblock(const YuvPicture& picture, int column, int row);
// Stores samples clipped to 0 ... 255.
void StoreMacroblock(YuvPicture& picture, int column, int row, const MacroblockBlocks& blocks);

// An all-border picture for a game picture of widthMb x heightMb.
YuvPicture BlackFrame(int widthMb, int heightMb);
// The game's picture placed inside the border.
YuvPicture FramePicture(const YuvPicture& picture);
// The game's picture cut out of a framed one.
YuvPicture CropFrame(const YuvPicture& framed);

}  // namespace reelout::mkdisc
