#pragma once
// Encodes source pictures into the game's headerless picture data: intra pictures, and
// predicted pictures that refer to the last intra picture as the rewriter's output decodes it
// (inside its black border). Each encoded picture comes with its frame record header fields
// and with the picture a standard decoder will show for it.

#include <cstdint>
#include <vector>

#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/video/motion_search.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::mkdisc {

// The record header values a picture is coded with.
struct PictureSettings {
  int intraQuant = 4;  // quantiser_scale_code 1 ... 31 of intra data
  int predQuant = 6;   // quantiser_scale_code 1 ... 31 of predicted data
  bool tenBitDc = false;
};

// Knobs that steer the encoder into the paths a test wants to see.
struct EncoderKnobs {
  bool forceEscapes = false;     // every DCT coefficient as an escape
  bool forceFullBlocks = false;  // 63 AC codes per intra block, 64 codes per non-intra block
  // In predicted pictures, columns N-1, N, 2N-1, 2N ... of every row are intra macroblocks: an
  // intra macroblock after a predicted one, and one after an intra one. 0: intra only where
  // prediction fails.
  int forcedIntraPeriod = 0;
  // Vectors alternating between far left-up and far right-down, so consecutive vectors differ
  // by more than the output's vector range and the rewriter must wrap their differences.
  bool forceWrapVectors = false;
  // Every Nth predicted macroblock puts the stuffing value 35 before its second code (0: never).
  int stuffingPeriod = 5;
  int searchRange = 2;  // samples searched around the better of zero and the hint
};

// What the coding of pictures went through, so that a test can tell the path it means to
// exercise was taken.
struct CodingStatistics {
  int intraMacroblocks = 0;     // intra macroblocks of predicted pictures
  int intraAfterPredicted = 0;  // of those, right after a predicted macroblock of the same row
  int notCoded = 0;             // predicted macroblocks without coded blocks
  int escapes = 0;              // DCT coefficients written as escapes
  int fullBlocks = 0;           // blocks with a code at every position (63 AC, or 64)
  // Vector components whose difference from the rewriter's predictor leaves f_code 5's range.
  int wrappingVectors = 0;
  int stuffing = 0;  // stuffing values before second address increments

  CodingStatistics& operator+=(const CodingStatistics& other);
};

struct EncodedPicture {
  CodingStatistics statistics;
  RecordFields fields;
  std::vector<uint8_t> data;  // the picture data, padded with zero bits to a whole byte
  YuvPicture decoded;         // what a standard decoder reconstructs, without the border
};

class PictureEncoder {
 public:
  explicit PictureEncoder(const EncoderKnobs& knobs = {}) : knobs_(knobs) {}

  // The picture also becomes the reference of the predicted pictures that follow.
  EncodedPicture EncodeIntra(const YuvPicture& source, const PictureSettings& settings);
  // Predicted from the last intra picture of the same size (a black picture when there is
  // none). hint is the motion expected since that picture, in whole samples.
  EncodedPicture EncodePredicted(const YuvPicture& source, const PictureSettings& settings,
                                 MotionVector hint = {});

 private:
  EncoderKnobs knobs_;
  YuvPicture reference_;  // framed: border included
};

}  // namespace reelout::mkdisc
