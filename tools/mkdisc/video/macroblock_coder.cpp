/*
 * Turns sample blocks into macroblock codes and rebuilds the samples those codes decode to. Intra
 * blocks carry their DC as a difference from the previous block of the same component; predicted
 * ones carry a vector and a quantised residual. The bit buffer, DC predictors and statistics are
 * never reset, so each picture needs its own coder. In a predicted picture, StartRow comes before
 * each row and EndPredictedPicture after the last macroblock.
 */
#include "tools/mkdisc/video/macroblock_coder.h"

#include <algorithm>
#include <array>

#include "tools/mkdisc/video/quantiser.h"
#include "video/game_syntax.h"

namespace reelout::mkdisc {

namespace {

// quantiser_scale_code is a 5-bit field whose value 0 is forbidden.
PictureSettings Legal(PictureSettings settings) {
  settings.intraQuant = std::clamp(settings.intraQuant, 1, 31);
  settings.predQuant = std::clamp(settings.predQuant, 1, 31);
  return settings;
}

struct Residual {
  int pattern = 0;  // bit 5 - b set when block b is coded
  std::array<LevelBlock, 6> levels{};
  MacroblockBlocks decoded{};
};

// Adds the decoded difference back to the prediction, so decoded holds the decoder's samples
// before clipping, which StoreMacroblock does. If only blocks 0 and 5 are coded, pattern is 32 + 1
// = 33.
Residual QuantiseResidual(const MacroblockBlocks& source, const MacroblockBlocks& prediction,
                          int scale, bool fullBlocks) {
  Residual residual;
  for (int b = 0; b < 6; ++b) {
    SampleBlock difference{};
    for (int i = 0; i < 64; ++i) difference[i] = source[b][i] - prediction[b][i];
    CoefficientBlock f = ForwardDct(difference);
    LevelBlock& levels = residual.levels[b];
    levels = QuantiseNonIntra(f, scale);
    if (fullBlocks) FillZeroLevels(levels, f, false);
    residual.decoded[b] = prediction[b];
    // An uncoded block keeps the bare prediction. Dequantising it would alter it, because mismatch
    // control sets f[63] to 1 in an all-zero block.
    if (std::all_of(levels.begin(), levels.end(), [](int level) { return level == 0; })) {
      continue;
    }
    residual.pattern |= 1 << (5 - b);
    SampleBlock added = InverseDct(DequantiseNonIntra(levels, scale));
    for (int i = 0; i < 64; ++i) residual.decoded[b][i] += added[i];
  }
  return residual;
}

// Arguments are whole samples, limits half samples: from -112 to 112 is 448 halves and wraps, from
// 0 to 112 is 224 and does not.
bool NeedsWrap(int component, int predictor) {
  int halfSamples = 2 * (component - predictor);
  return halfSamples > 255 || halfSamples < -256;
}

}  // namespace

MacroblockCoder::MacroblockCoder(const PictureSettings& settings, const EncoderKnobs& knobs)
    : settings_(Legal(settings)), knobs_(knobs) {
  coding_.forceEscapes = knobs.forceEscapes;
  // The middle of each DC range: levels run 0 ... 1023 with ten bits, 0 ... 255 with eight.
  for (int& p : dcPredictor_) p = settings.tenBitDc ? 512 : 128;
}

MacroblockBlocks MacroblockCoder::IntraPictureMacroblock(const MacroblockBlocks& source,
                                                         int increment) {
  WriteIncrement(out_, increment);
  return IntraBlocks(source);
}

void MacroblockCoder::StartRow() {
  motionPredictor_ = {};
  afterPredicted_ = false;
}

MacroblockBlocks MacroblockCoder::IntraMacroblock(const MacroblockBlocks& source, int index) {
  WriteKind(kGameIntra, index);
  ++statistics_.intraMacroblocks;
  // Must come before the flag is cleared. In a run of intra macroblocks only the first after a
  // predicted one counts.
  statistics_.intraAfterPredicted += afterPredicted_;
  motionPredictor_ = {};
  afterPredicted_ = false;
  return IntraBlocks(source);
}

MacroblockBlocks MacroblockCoder::PredictedMacroblock(const MacroblockBlocks& source,
                                                      const MacroblockBlocks& prediction,
                                                      MotionVector vector, int index) {
  // Quantised before anything is written, because the kind that opens the macroblock depends on
  // whether a level survived.
  Residual residual = QuantiseResidual(source, prediction, QuantiserScale(settings_.predQuant),
                                       knobs_.forceFullBlocks);
  WriteKind(residual.pattern ? kGamePredictedCoded : kGamePredictedNotCoded, index);
  WriteGameVector(vector);
  afterPredicted_ = true;
  if (residual.pattern == 0) {
    ++statistics_.notCoded;
    return residual.decoded;
  }
  WriteCodedBlockPattern(out_, residual.pattern);
  for (int b = 0; b < 6; ++b) {
    if (residual.pattern & (1 << (5 - b))) {
      CountBlock(WriteCoefficients(out_, residual.levels[b], false, coding_), false);
    }
  }
  return residual.decoded;
}

void MacroblockCoder::EndPredictedPicture() {
  WriteIncrement(out_, kGameEndOfPredictedPicture);
}

MacroblockBlocks MacroblockCoder::IntraBlocks(const MacroblockBlocks& source) {
  MacroblockBlocks decoded{};
  int scale = QuantiserScale(settings_.intraQuant);
  bool tenBit = settings_.tenBitDc;
  for (int b = 0; b < 6; ++b) {
    CoefficientBlock f = ForwardDct(source[b]);
    LevelBlock levels = QuantiseIntra(f, tenBit, scale);
    if (knobs_.forceFullBlocks) FillZeroLevels(levels, f, true);
    // Blocks 0 to 3 share predictor 0; blocks 4 and 5 use 1 and 2.
    int component = b < 4 ? 0 : b - 3;
    WriteDcDifferential(out_, levels[0] - dcPredictor_[component], component != 0);
    dcPredictor_[component] = levels[0];
    CountBlock(WriteCoefficients(out_, levels, true, coding_), true);
    decoded[b] = InverseDct(DequantiseIntra(levels, tenBit, scale));
  }
  return decoded;
}

// The kind, then a value the rewriter passes over, sometimes after one or two stuffing values.
void MacroblockCoder::WriteKind(int kind, int index) {
  WriteIncrement(out_, kind);
  int period = knobs_.stuffingPeriod;
  // With a period of 4, index 3 gets one stuffing value, index 7 two, index 11 one again.
  if (period > 0 && index % period == period - 1) {
    for (int i = 0; i <= (index / period) % 2; ++i) {
      WriteIncrement(out_, kGameStuffing);
      ++statistics_.stuffing;
    }
  }
  WriteIncrement(out_, 1 + index % 33);
}

// The game stores each component as 16 * coarse + fine.
void MacroblockCoder::WriteGameVector(MotionVector v) {
  // Division and remainder both truncate towards zero, so the two parts share a sign: -37 gives -2
  // and -5. Both coarse parts go before both fine ones.
  WriteMotionCode(out_, v.x / 16);
  WriteMotionCode(out_, v.y / 16);
  WriteMotionCode(out_, v.x % 16);
  WriteMotionCode(out_, v.y % 16);
  statistics_.wrappingVectors +=
      NeedsWrap(v.x, motionPredictor_.x) + NeedsWrap(v.y, motionPredictor_.y);
  motionPredictor_ = v;
}

void MacroblockCoder::CountBlock(CoefficientCount count, bool intra) {
  statistics_.escapes += count.escapes;
  // An intra block has 63 at most, its DC being written separately.
  if (count.codes == (intra ? 63 : 64)) ++statistics_.fullBlocks;
}

}  // namespace reelout::mkdisc
