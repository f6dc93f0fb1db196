#include "tools/mkdisc/video/picture_encoder.h"

#include <algorithm>
#include <cstdlib>

#include "tools/mkdisc/video/bit_buffer.h"
#include "tools/mkdisc/video/element_writer.h"
#include "tools/mkdisc/video/quantiser.h"

namespace reelout::mkdisc {

namespace {

// The first address increment of a predicted macroblock says what follows it.
enum MacroblockKind { kPredictedCoded = 1, kIntra = 2, kPredictedNotCoded = 3 };
constexpr int kEndOfPredictedPicture = 4;
constexpr int kStuffing = 35;

// Far enough apart that neighbouring differences leave the output's vector range.
constexpr MotionVector kWrapVector = {112, 72};

// quantiser_scale_code is a 5-bit field whose value 0 is forbidden.
PictureSettings Legal(PictureSettings settings) {
  settings.intraQuant = std::clamp(settings.intraQuant, 1, 31);
  settings.predQuant = std::clamp(settings.predQuant, 1, 31);
  return settings;
}

// What one picture's coding carries from macroblock to macroblock.
struct PictureCoder {
  PictureCoder(const PictureSettings& s, const EncoderKnobs& k, const YuvPicture& source)
      : settings(Legal(s)), knobs(k), decoded(source.widthMb, source.heightMb) {
    int reset = s.tenBitDc ? 512 : 128;
    for (int& p : dcPredictor) p = reset;
    coding.forceEscapes = k.forceEscapes;
  }

  const PictureSettings settings;
  const EncoderKnobs& knobs;
  CoefficientCoding coding;
  BitBuffer out;
  // The game's DC predictors run through the whole picture, across rows and past predicted
  // macroblocks; only a new picture resets them.
  int dcPredictor[3];
  YuvPicture decoded;
  CodingStatistics statistics;
  // Mirrors of the rewriter's state within a row: its motion predictor (whole samples) and
  // whether the last macroblock was predicted.
  MotionVector motionPredictor;
  bool afterPredicted = false;

  void StartRow() {
    motionPredictor = {};
    afterPredicted = false;
  }
  void CountBlock(CoefficientCount count, bool intra) {
    statistics.escapes += count.escapes;
    if (count.codes == (intra ? 63 : 64)) ++statistics.fullBlocks;
  }
};

MacroblockBlocks CodeIntraBlocks(PictureCoder& coder, const MacroblockBlocks& source) {
  MacroblockBlocks decoded{};
  int scale = QuantiserScale(coder.settings.intraQuant);
  bool tenBit = coder.settings.tenBitDc;
  for (int b = 0; b < 6; ++b) {
    CoefficientBlock f = ForwardDct(source[b]);
    LevelBlock levels = QuantiseIntra(f, tenBit, scale);
    if (coder.knobs.forceFullBlocks) FillZeroLevels(levels, f, true);
    int component = b < 4 ? 0 : b - 3;
    WriteDcDifferential(coder.out, levels[0] - coder.dcPredictor[component], component != 0);
    coder.dcPredictor[component] = levels[0];
    coder.CountBlock(WriteCoefficients(coder.out, levels, true, coder.coding), true);
    decoded[b] = InverseDct(DequantiseIntra(levels, tenBit, scale));
  }
  return decoded;
}

struct Residual {
  int pattern = 0;  // bit 5 - b set when block b is coded
  std::array<LevelBlock, 6> levels{};
  MacroblockBlocks decoded{};
};

Residual CodeResidual(const PictureCoder& coder, const MacroblockBlocks& source,
                      const MacroblockBlocks& prediction) {
  Residual residual;
  int scale = QuantiserScale(coder.settings.predQuant);
  for (int b = 0; b < 6; ++b) {
    SampleBlock difference{};
    for (int i = 0; i < 64; ++i) difference[i] = source[b][i] - prediction[b][i];
    CoefficientBlock f = ForwardDct(difference);
    LevelBlock& levels = residual.levels[b];
    levels = QuantiseNonIntra(f, scale);
    if (coder.knobs.forceFullBlocks) FillZeroLevels(levels, f, false);
    residual.decoded[b] = prediction[b];
    bool coded = false;
    for (int level : levels) coded = coded || level != 0;
    if (!coded) continue;
    residual.pattern |= 1 << (5 - b);
    SampleBlock added = InverseDct(DequantiseNonIntra(levels, scale));
    for (int i = 0; i < 64; ++i) residual.decoded[b][i] += added[i];
  }
  return residual;
}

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
  return n > 0 && (column % n == n - 1 || (column > 0 && column % n == 0));
}

bool NeedsWrap(int component, int predictor) {
  int halfSamples = 2 * (component - predictor);
  return halfSamples > 255 || halfSamples < -256;
}

// The game stores each component as 16 * coarse + fine.
void WriteGameVector(PictureCoder& coder, MotionVector v) {
  WriteMotionCode(coder.out, v.x / 16);
  WriteMotionCode(coder.out, v.y / 16);
  WriteMotionCode(coder.out, v.x % 16);
  WriteMotionCode(coder.out, v.y % 16);
  coder.statistics.wrappingVectors +=
      NeedsWrap(v.x, coder.motionPredictor.x) + NeedsWrap(v.y, coder.motionPredictor.y);
  coder.motionPredictor = v;
}

// Both address increments of a predicted macroblock: the kind, then a value the rewriter passes
// over, sometimes after one or two stuffing values.
void WriteKind(PictureCoder& coder, int kind, int index) {
  WriteIncrement(coder.out, kind);
  int period = coder.knobs.stuffingPeriod;
  if (period > 0 && index % period == period - 1) {
    for (int i = 0; i <= (index / period) % 2; ++i) {
      WriteIncrement(coder.out, kStuffing);
      ++coder.statistics.stuffing;
    }
  }
  WriteIncrement(coder.out, 1 + index % 33);
}

MotionVector ChooseVector(const PictureCoder& coder, const YuvPicture& reference,
                          const MacroblockBlocks& source, int column, int row, MotionVector hint) {
  if (coder.knobs.forceWrapVectors) {
    int sign = column % 2 == 0 ? 1 : -1;
    return NearestFittingVector(reference, column, row,
                                {sign * kWrapVector.x, sign * kWrapVector.y});
  }
  return SearchMotion(reference, source, column, row, hint, coder.knobs.searchRange);
}

MacroblockBlocks CodePredictedMacroblock(PictureCoder& coder, const YuvPicture& reference,
                                         const MacroblockBlocks& source, int column, int row,
                                         int index, MotionVector hint) {
  MotionVector vector = ChooseVector(coder, reference, source, column, row, hint);
  MacroblockBlocks prediction = PredictMacroblock(reference, column, row, vector);
  bool intra =
      ForcedIntra(coder.knobs, column) ||
      (!coder.knobs.forceWrapVectors && LumaSad(source, prediction) > LumaActivity(source) + 1024);
  if (intra) {
    WriteKind(coder, kIntra, index);
    ++coder.statistics.intraMacroblocks;
    coder.statistics.intraAfterPredicted += coder.afterPredicted;
    coder.motionPredictor = {};
    coder.afterPredicted = false;
    return CodeIntraBlocks(coder, source);
  }
  Residual residual = CodeResidual(coder, source, prediction);
  WriteKind(coder, residual.pattern ? kPredictedCoded : kPredictedNotCoded, index);
  WriteGameVector(coder, vector);
  coder.afterPredicted = true;
  if (residual.pattern == 0) {
    ++coder.statistics.notCoded;
    return residual.decoded;
  }
  WriteCodedBlockPattern(coder.out, residual.pattern);
  for (int b = 0; b < 6; ++b) {
    if (residual.pattern & (1 << (5 - b))) {
      coder.CountBlock(WriteCoefficients(coder.out, residual.levels[b], false, coder.coding),
                       false);
    }
  }
  return residual.decoded;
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

}  // namespace

CodingStatistics& CodingStatistics::operator+=(const CodingStatistics& other) {
  intraMacroblocks += other.intraMacroblocks;
  intraAfterPredicted += other.intraAfterPredicted;
  notCoded += other.notCoded;
  escapes += other.escapes;
  fullBlocks += other.fullBlocks;
  wrappingVectors += other.wrappingVectors;
  stuffing += other.stuffing;
  return *this;
}

EncodedPicture PictureEncoder::EncodeIntra(const YuvPicture& source,
                                           const PictureSettings& settings) {
  PictureCoder coder(settings, knobs_, source);
  for (int row = 0; row < source.heightMb; ++row) {
    for (int column = 0; column < source.widthMb; ++column) {
      // The rewriter drops this value; any valid increment will do.
      WriteIncrement(coder.out, 1 + (row + column) % 3);
      StoreMacroblock(coder.decoded, column, row,
                      CodeIntraBlocks(coder, LoadMacroblock(source, column, row)));
    }
  }
  reference_ = FramePicture(coder.decoded);
  return {coder.statistics, FieldsOf(source, coder.settings, false), coder.out.Bytes(),
          std::move(coder.decoded)};
}

EncodedPicture PictureEncoder::EncodePredicted(const YuvPicture& source,
                                               const PictureSettings& settings, MotionVector hint) {
  if (reference_.widthMb != source.widthMb + 2 * kBorderMb ||
      reference_.heightMb != source.heightMb + 2 * kBorderMb) {
    reference_ = BlackFrame(source.widthMb, source.heightMb);
  }
  PictureCoder coder(settings, knobs_, source);
  for (int row = 0; row < source.heightMb; ++row) {
    coder.StartRow();
    for (int column = 0; column < source.widthMb; ++column) {
      MacroblockBlocks blocks =
          CodePredictedMacroblock(coder, reference_, LoadMacroblock(source, column, row), column,
                                  row, row * source.widthMb + column, hint);
      StoreMacroblock(coder.decoded, column, row, blocks);
    }
  }
  WriteIncrement(coder.out, kEndOfPredictedPicture);
  return {coder.statistics, FieldsOf(source, coder.settings, true), coder.out.Bytes(),
          std::move(coder.decoded)};
}

}  // namespace reelout::mkdisc
