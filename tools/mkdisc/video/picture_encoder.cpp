/*
 * Codes a picture macroblock by macroblock and collects the samples a decoder would rebuild. An
 * intra picture's rebuilt samples, once framed, become the reference; predicted pictures read it
 * and never store their own result there, so errors do not build up from one to the next. Pictures
 * must therefore be passed in coding order.
 */
#include "tools/mkdisc/video/picture_encoder.h"

#include <cstdlib>

#include "tools/mkdisc/video/macroblock_coder.h"

namespace reelout::mkdisc {

namespace {

// Far enough apart that neighbouring differences leave the output's vector range.
constexpr MotionVector kWrapVector = {112, 72};

// Sums the distances from the mean over the 256 luminance samples, a rough cost of coding them
// without prediction. A flat macroblock gives 0.
int LumaActivity(const MacroblockBlocks& source) {
  int sum = 0;
  for (int b = 0; b < 4; ++b) {
    for (int v : source[b]) sum += v;
  }
  int mean = sum / 256, activity = 0;
  for (int b = 0; b < 4; ++b) {
    for (int v : source[b]) activity += std::abs(v - mean);
  }
  return activity;
}

bool ForcedIntra(const EncoderKnobs& knobs, int column) {
  int n = knobs.forcedIntraPeriod;
  // A period of 4 forces columns 3, 4, 7, 8 and so on, so an intra macroblock follows both a
  // predicted and an intra one. A period of 1 forces every column.
  return n > 0 && (column % n == n - 1 || (column > 0 && column % n == 0));
}

MotionVector ChooseVector(const EncoderKnobs& knobs, const YuvPicture& reference,
                          const MacroblockBlocks& source, int column, int row, MotionVector hint) {
  if (knobs.forceWrapVectors) {
    // Neighbours ask for opposite signs, a step of 224 by 144 samples, or 448 by 288 half samples
    // against a limit of 255. Near an edge the vector may be mirrored or clamped instead.
    int sign = column % 2 == 0 ? 1 : -1;
    return NearestFittingVector(reference, column, row,
                                {sign * kWrapVector.x, sign * kWrapVector.y});
  }
  return SearchMotion(reference, source, column, row, hint, knobs.searchRange);
}

// Intra where forced, or where the best prediction is worse than coding the samples afresh.
MacroblockBlocks CodePredictedPictureMacroblock(MacroblockCoder& coder, const EncoderKnobs& knobs,
                                                const YuvPicture& reference,
                                                const MacroblockBlocks& source, int column, int row,
                                                int index, MotionVector hint) {
  MotionVector vector = ChooseVector(knobs, reference, source, column, row, hint);
  MacroblockBlocks prediction = PredictMacroblock(reference, column, row, vector);
  // The 1024 favours prediction by 4 per luminance sample. Forced wrapping vectors skip the test,
  // since they are not picked for a good match and could lose to intra coding.
  bool intra =
      ForcedIntra(knobs, column) ||
      (!knobs.forceWrapVectors && LumaSad(source, prediction) > LumaActivity(source) + 1024);
  if (intra) return coder.IntraMacroblock(source, index);
  return coder.PredictedMacroblock(source, prediction, vector, index);
}

RecordFields FieldsOf(const YuvPicture& source, const PictureSettings& settings, bool predicted) {
  RecordFields fields;
  fields.isPredicted = predicted;
  fields.intraQuant = static_cast<uint8_t>(settings.intraQuant);
  fields.predQuant = static_cast<uint8_t>(settings.predQuant);
  fields.widthMb = static_cast<uint8_t>(source.widthMb);
  fields.heightMb = static_cast<uint8_t>(source.heightMb);
  fields.dcPrecisionFlag = settings.tenBitDc ? 1 : 0;
  return fields;
}

EncodedPicture Finish(const MacroblockCoder& coder, const YuvPicture& source, bool predicted,
                      YuvPicture decoded) {
  // Uses the coder's settings, not the caller's: a quantiser of 40 was coded as 31, and the header
  // must say so.
  return {coder.Statistics(), FieldsOf(source, coder.Settings(), predicted), coder.Out().Bytes(),
          std::move(decoded)};
}

}  // namespace

EncodedPicture PictureEncoder::EncodeIntra(const YuvPicture& source,
                                           const PictureSettings& settings) {
  MacroblockCoder coder(settings, knobs_);
  YuvPicture decoded(source.widthMb, source.heightMb);
  for (int row = 0; row < source.heightMb; ++row) {
    for (int column = 0; column < source.widthMb; ++column) {
      // The rewriter drops the increment; any valid one will do.
      MacroblockBlocks blocks =
          coder.IntraPictureMacroblock(LoadMacroblock(source, column, row), 1 + (row + column) % 3);
      StoreMacroblock(decoded, column, row, blocks);
    }
  }
  // Built from decoded, not source, so prediction starts from what the decoder holds. It must come
  // before decoded is moved away below.
  reference_ = FramePicture(decoded);
  return Finish(coder, source, false, std::move(decoded));
}

EncodedPicture PictureEncoder::EncodePredicted(const YuvPicture& source,
                                               const PictureSettings& settings, MotionVector hint) {
  // Covers both a missing intra picture and a change of size; vectors are checked against this
  // picture's dimensions, so they must match the source.
  if (reference_.widthMb != source.widthMb + 2 * kBorderMb ||
      reference_.heightMb != source.heightMb + 2 * kBorderMb) {
    reference_ = BlackFrame(source.widthMb, source.heightMb);
  }
  MacroblockCoder coder(settings, knobs_);
  YuvPicture decoded(source.widthMb, source.heightMb);
  for (int row = 0; row < source.heightMb; ++row) {
    coder.StartRow();
    for (int column = 0; column < source.widthMb; ++column) {
      MacroblockBlocks blocks = CodePredictedPictureMacroblock(
          coder, knobs_, reference_, LoadMacroblock(source, column, row), column, row,
          row * source.widthMb + column, hint);
      StoreMacroblock(decoded, column, row, blocks);
    }
  }
  coder.EndPredictedPicture();
  return Finish(coder, source, true, std::move(decoded));
}

}  // namespace reelout::mkdisc
