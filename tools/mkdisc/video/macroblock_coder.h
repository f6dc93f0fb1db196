#pragma once
// The game's macroblocks, written into one picture's data: the DC prediction that runs through
// the whole picture, the two address increments that open a predicted macroblock, its vector
// and its residual. Each operation returns what a standard decoder reconstructs.

#include "tools/mkdisc/video/bit_buffer.h"
#include "tools/mkdisc/video/coding_options.h"
#include "tools/mkdisc/video/element_writer.h"
#include "tools/mkdisc/video/macroblock_samples.h"
#include "tools/mkdisc/video/motion_search.h"

namespace reelout::mkdisc {

class MacroblockCoder {
 public:
  // Quantisers outside 1 ... 31 are held to that range.
  MacroblockCoder(const PictureSettings& settings, const EncoderKnobs& knobs);

  const PictureSettings& Settings() const { return settings_; }
  const BitBuffer& Out() const { return out_; }
  const CodingStatistics& Statistics() const { return statistics_; }

  // A macroblock of an intra picture: an increment the rewriter drops, then six blocks.
  MacroblockBlocks IntraPictureMacroblock(const MacroblockBlocks& source, int increment);

  // Predicted pictures. index counts the picture's macroblocks in raster order; it varies the
  // second increment and places the stuffing.
  void StartRow();
  MacroblockBlocks IntraMacroblock(const MacroblockBlocks& source, int index);
  // Kind 1 with its residual, or kind 3 when nothing of the residual survives quantisation.
  MacroblockBlocks PredictedMacroblock(const MacroblockBlocks& source,
                                       const MacroblockBlocks& prediction, MotionVector vector,
                                       int index);
  void EndPredictedPicture();

 private:
  MacroblockBlocks IntraBlocks(const MacroblockBlocks& source);
  void WriteKind(int kind, int index);
  void WriteGameVector(MotionVector v);
  void CountBlock(CoefficientCount count, bool intra);

  const PictureSettings settings_;
  const EncoderKnobs knobs_;
  CoefficientCoding coding_;
  BitBuffer out_;
  CodingStatistics statistics_;
  // The game's DC predictors run through the whole picture, across rows and past predicted
  // macroblocks; only a new picture resets them.
  int dcPredictor_[3];
  // Mirrors of the rewriter's state within a row: its motion predictor (whole samples) and
  // whether the last macroblock was predicted.
  MotionVector motionPredictor_;
  bool afterPredicted_ = false;
};

}  // namespace reelout::mkdisc
