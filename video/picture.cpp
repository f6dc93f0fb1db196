#include "video/picture.h"

#include <array>
#include <cstdint>

#include "video/code_tables.h"
#include "video/game_syntax.h"
#include "video/macroblock.h"

namespace reelout {
namespace {

constexpr int kBorder = 2;  // macroblocks of border on every side

BitWriter& WriterOf(PictureContext& context, PictureKind kind) {
  return kind == PictureKind::kIntra ? context.videoWriter : context.pendingWriter;
}

void Put(BitWriter& writer, VlcCode code) {
  writer.WriteBits(code.code, code.length, code.length);
}

// slice_start_code with slice_vertical_position r + 1.
void StartSlice(BitWriter& writer, int row) {
  const uint8_t code[] = {0x00, 0x00, 0x01, static_cast<uint8_t>(row + 1)};
  writer.WriteBytes(code);
}

// quantiser_scale_code and extra_bit_slice 0.
void PutSliceQuantiser(BitWriter& writer, int quantiser) {
  writer.Put(static_cast<uint32_t>(quantiser) << 1, 6);
}

// macroblock_type intra, without quantiser.
VlcCode IntraType(PictureKind kind) {
  return kind == PictureKind::kIntra ? IntraMacroblockTypeCode(kMacroblockIntra)
                                     : BMacroblockTypeCode(kMacroblockIntra);
}

void AppendType(BitField& field, int flags) {
  VlcCode type = BMacroblockTypeCode(flags);
  field.Append(type.code, type.length);
}

// The bits of a border macroblock from its macroblock_type on (a later one: from its
// increment 1 on), up to 61 of them.
struct BorderBits : BitField {
  void Append(VlcCode code) { BitField::Append(code.code, code.length); }
};

// macroblock_type and six blocks with DC only. The first macroblock of a slice brings the
// luminance DC from the decoder's reset value to 0; from there every differential is 0:
// luminance 0, chrominance 128, black.
BorderBits MakeBorderBits(PictureKind kind, bool firstOfSlice, bool tenBitDc) {
  BorderBits b;
  VlcCode endOfBlock = DctEndOfBlock(DctTable::kB15);
  if (!firstOfSlice) b.Append(MacroblockAddressIncrementCode(1));  // the start has its own
  b.Append(IntraType(kind));
  if (firstOfSlice) {
    int size = tenBitDc ? 10 : 8;
    b.Append(DcSizeLumaCode(size));
    b.Append({(1u << (size - 1)) - 1, size});  // -2^(size-1): from R to 0
  } else {
    b.Append(DcSizeLumaCode(0));
  }
  b.Append(endOfBlock);
  for (int block = 1; block < 4; ++block) {
    b.Append(DcSizeLumaCode(0));
    b.Append(endOfBlock);
  }
  for (int block = 4; block < 6; ++block) {
    b.Append(DcSizeChromaCode(0));
    b.Append(endOfBlock);
  }
  return b;
}

// Border macroblocks are a large share of every picture; their bits are made once.
const BorderBits& BorderMacroblock(PictureKind kind, bool firstOfSlice, int activeDcPrecisionFlag) {
  static const auto table = [] {
    std::array<BorderBits, 8> t;
    for (int i = 0; i < 8; ++i) {
      t[i] = MakeBorderBits(i & 4 ? PictureKind::kPredicted : PictureKind::kIntra, i & 2, i & 1);
    }
    return t;
  }();
  return table[(kind == PictureKind::kPredicted ? 4 : 0) + (firstOfSlice ? 2 : 0) +
               (activeDcPrecisionFlag ? 1 : 0)];
}

void WriteBorderRun(PictureContext& context, PictureKind kind, int increment, int count) {
  WriteBorderStart(context, kind, increment);
  for (int i = 1; i < count; ++i) WriteBorderNext(context, kind);
}

// The left and right slices of every row, border only.
void WriteSideSlice(PictureContext& context, PictureKind kind, int row, int increment) {
  BitWriter& writer = WriterOf(context, kind);
  StartSlice(writer, row);
  WriteBorderRun(context, kind, increment, kBorder);
  writer.FlushBits();
}

void RewriteIntraRow(ElementContext& c, const PictureFields& fields, int row) {
  PutSliceQuantiser(c.writer, fields.intraQuant);
  for (int column = 0; column < fields.widthMb; ++column) {
    ReadMacroblockAddressIncrement(c);  // its value means nothing in an intra picture
    WriteMacroblockAddressIncrement(c, column == 0 ? kBorder + 1 : 1);
    Put(c.writer, IntraType(PictureKind::kIntra));
    // The game's DC prediction runs on from the row above; the slice has reset the decoder's.
    CopyIntraBlocks(c, row > kBorder && column == 0);
  }
}

// One predicted macroblock; dcInStep tells whether the decoder's DC predictors follow the
// game's (after an intra macroblock of the same slice).
void RewritePredictedMacroblock(ElementContext& c, const PictureFields& fields, int column,
                                bool& dcInStep) {
  auto [kind, code] = ReadMacroblockAddressIncrementPair(c);
  while (code == kGameStuffing) {
    c.diagnostics.Report(Diagnostic::kStuffing);
    code = ReadMacroblockAddressIncrement(c);
  }
  // The increment and macroblock_type go out together with what follows them.
  BitField head;
  VlcCode increment = MacroblockAddressIncrementCode(column == 0 ? kBorder + 1 : 1);
  head.Append(increment.code, increment.length);
  // every other kind is written as a non-intra macroblock
  if (kind != kGameIntra) dcInStep = false;
  switch (kind) {
    case kGamePredictedCoded:
      CopyPredictedCodedMacroblock(c, head, fields.predQuant);
      return;
    case kGameIntra:
      AppendType(head, kMacroblockQuant + kMacroblockIntra);
      head.Append(static_cast<uint32_t>(fields.intraQuant), 5);
      c.writer.WriteField(head);
      ResetMotionPredictors(c);
      CopyIntraBlocks(c, !dcInStep);
      dcInStep = true;
      return;
    case kGamePredictedNotCoded:
      AppendType(head, kMacroblockMotionForward);
      CopyMotionVector(c, head);
      return;
    default:
      // The game's data for this macroblock is unknown (kind above 3) or unreadable (kind -1,
      // already reported). The macroblock is completed as a copy of the reference picture, so
      // that the stream stays decodable; the data that follows is read out of step.
      if (kind > kGamePredictedNotCoded) {
        c.diagnostics.ReportUnknownKind(kind);
      }
      AppendType(head, kMacroblockMotionForward);
      WriteZeroMotionVector(c, head);
      return;
  }
}

void RewritePredictedRow(ElementContext& c, const PictureFields& fields) {
  PutSliceQuantiser(c.writer, fields.predQuant);
  bool dcInStep = false;
  for (int column = 0; column < fields.widthMb; ++column) {
    RewritePredictedMacroblock(c, fields, column, dcInStep);
  }
}

// Every row: left slice, middle slice (game data or border), right slice.
// The element state of one picture, its predictors at their start values.
ElementContext PictureElements(PictureContext& context, PictureKind kind) {
  ElementContext c(context.reader, WriterOf(context, kind), context.diagnostics);
  c.dcReset = context.activeDcPrecisionFlag ? 512 : 128;
  ResetDcPredictors(c);
  return c;
}

template <typename DataRow>
void RewriteRows(PictureContext& context, ElementContext& c, PictureKind kind,
                 const PictureFields& fields, DataRow&& rewriteDataRow) {
  BitWriter& writer = c.writer;
  for (int row = 0; row < fields.heightMb + 2 * kBorder; ++row) {
    WriteSideSlice(context, kind, row, 1);
    // A picture without columns has no middle slice: a slice needs a macroblock.
    if (fields.widthMb > 0) {
      StartSlice(writer, row);
      ResetMotionPredictors(c);
      if (row >= kBorder && row < fields.heightMb + kBorder) {
        rewriteDataRow(row);
      } else {
        WriteBorderRun(context, kind, kBorder + 1, fields.widthMb);
      }
      writer.FlushBits();
    }
    WriteSideSlice(context, kind, row, fields.widthMb + kBorder + 1);
  }
}

}  // namespace

void WriteBorderStart(PictureContext& context, PictureKind kind, int increment) {
  BitWriter& writer = WriterOf(context, kind);
  PutSliceQuantiser(writer, 1);
  WriteMacroblockAddressIncrement(writer, increment);
  writer.WriteField(BorderMacroblock(kind, true, context.activeDcPrecisionFlag));
}

void WriteBorderNext(PictureContext& context, PictureKind kind) {
  WriterOf(context, kind).WriteField(BorderMacroblock(kind, false, context.activeDcPrecisionFlag));
}

void RewriteIntraPicture(PictureContext& context, const PictureFields& fields) {
  ElementContext c = PictureElements(context, PictureKind::kIntra);
  RewriteRows(context, c, PictureKind::kIntra, fields,
              [&](int row) { RewriteIntraRow(c, fields, row); });
}

void RewritePredictedPicture(PictureContext& context, const PictureFields& fields) {
  ElementContext c = PictureElements(context, PictureKind::kPredicted);
  RewriteRows(context, c, PictureKind::kPredicted, fields,
              [&](int) { RewritePredictedRow(c, fields); });
  if (ReadMacroblockAddressIncrement(c) != kGameEndOfPredictedPicture) {
    context.diagnostics.Report(Diagnostic::kInvalidEnd);
  }
}

void WriteFillerPicture(PictureContext& context, int widthMb, int heightMb) {
  BitWriter& writer = context.videoWriter;
  for (int row = 0; row < heightMb + 2 * kBorder; ++row) {
    StartSlice(writer, row);
    WriteBorderRun(context, PictureKind::kIntra, 1, widthMb + 2 * kBorder);
    writer.FlushBits();
  }
}

void AppendPendingPictures(PictureContext& context) {
  OutputFile& pending = context.pendingWriter.File();
  context.videoWriter.Drain();  // every picture ends on a byte: nothing stays pending
  pending.AppendTo(context.videoWriter.File());
  // Emptied, not replaced: its memory, and a file it had to spill into, serve the next group.
  pending.Empty();
}

}  // namespace reelout
