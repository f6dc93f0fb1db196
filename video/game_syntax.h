#pragma once
// Values of the game's picture data that are not MPEG-2 syntax: a predicted macroblock begins
// with a macroblock_address_increment code whose value says what follows it, and its picture
// ends with the code of 4. The game's pictures are 32 or 40 macroblocks wide.

namespace reelout {

enum GameMacroblockKind : int {
  kGamePredictedCoded = 1,     // motion vector, then coded_block_pattern and its blocks
  kGameIntra = 2,              // six intra blocks
  kGamePredictedNotCoded = 3,  // motion vector alone
};
// The increment after the kind that the rewriter passes over; 35 before it is stuffing.
inline constexpr int kGameStuffing = 35;
inline constexpr int kGameEndOfPredictedPicture = 4;

inline constexpr int kNarrowWidthMb = 32;
inline constexpr int kWideWidthMb = 40;

}  // namespace reelout
