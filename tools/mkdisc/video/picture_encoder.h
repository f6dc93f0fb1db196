#pragma once
// Encodes source pictures into the game's headerless picture data: intra pictures, and
// predicted pictures that refer to the last intra picture as the rewriter's output decodes it
// (inside its black border). Each encoded picture comes with its frame record header fields
// and with the picture a standard decoder will show for it.

#include <cstdint>
#include <vector>

#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/video/coding_options.h"
#include "tools/mkdisc/video/motion_search.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::mkdisc {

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
