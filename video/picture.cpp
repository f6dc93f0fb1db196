#include "video/picture.h"

#include <array>
#include <cstdint>
#include <memory>

#include "video/code_tables.h"

namespace reelout {
namespace {

constexpr int kBorder = 2;                // macroblocks of border on every side
constexpr size_t kAppendBlock = 1 << 16;  // a few reads for a whole group of pictures

OutputFile& FileOf(PictureContext& context, PictureKind kind) {
  return kind == PictureKind::kIntra ? context.videoFile : context.pendingFile;
}

void Put(PictureContext& context, OutputFile& file, uint32_t value, int width) {
  context.elements.writer.WriteBits(value, width, width, file);
}

void Put(PictureContext& context, OutputFile& file, VlcCode code) {
  context.elements.writer.WriteBits(code.code, code.length, code.length, file);
}

// slice_start_code with slice_vertical_position r + 1.
void StartSlice(PictureContext& context, OutputFile& file, int row) {
  const uint8_t code[] = {0x00, 0x00, 0x01, static_cast<uint8_t>(row + 1)};
  context.elements.writer.WriteBytes(code, file);
}

// quantiser_scale_code and extra_bit_slice 0.
void PutSliceQuantiser(PictureContext& context, OutputFile& file, int quantiser) {
  Put(context, file, static_cast<uint32_t>(quantiser) << 1, 6);
}

// macroblock_type intra: '1' in an I picture (B.2), '00011' in a B picture (B.4).
VlcCode IntraType(PictureKind kind) {
  return kind == PictureKind::kIntra ? VlcCode{0b1, 1} : VlcCode{0b00011, 5};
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

void PutBorderBits(PictureContext& context, OutputFile& file, const BorderBits& b) {
  context.elements.writer.WriteField(b, file);
}

void WriteBorderRun(PictureContext& context, PictureKind kind, int increment, int count) {
  WriteBorderStart(context, kind, increment);
  for (int i = 1; i < count; ++i) WriteBorderNext(context, kind);
}

// The left and right slices of every row, border only.
void WriteSideSlice(PictureContext& context, PictureKind kind, int row, int increment) {
  OutputFile& file = FileOf(context, kind);
  StartSlice(context, file, row);
  WriteBorderRun(context, kind, increment, kBorder);
  context.elements.writer.FlushBits(file);
}

void RewriteIntraRow(PictureContext& context, const PictureFields& fields, int row) {
  ElementContext& c = context.elements;
  PutSliceQuantiser(context, context.videoFile, fields.intraQuant);
  for (int column = 0; column < fields.widthMb; ++column) {
    ReadMacroblockAddressIncrement(c);  // its value means nothing in an intra picture
    WriteMacroblockAddressIncrement(c, column == 0 ? kBorder + 1 : 1);
    Put(context, context.videoFile, IntraType(PictureKind::kIntra));
    // The game's DC prediction runs on from the row above; the slice has reset the decoder's.
    CopyIntraBlocks(c, row > kBorder && column == 0);
  }
}

// One predicted macroblock; dcInStep tells whether the decoder's DC predictors follow the
// game's (after an intra macroblock of the same slice).
void RewritePredictedMacroblock(PictureContext& context, const PictureFields& fields, int column,
                                bool& dcInStep) {
  ElementContext& c = context.elements;
  OutputFile& file = context.pendingFile;
  int kind = ReadMacroblockAddressIncrement(c);
  int code = ReadMacroblockAddressIncrement(c);
  while (code == 35) {
    std::fputs("MAI == 0x23 in B-frame", context.diagnosticsOut);
    code = ReadMacroblockAddressIncrement(c);
  }
  // The increment and macroblock_type go out together with what follows them.
  BitField head;
  VlcCode increment = MacroblockAddressIncrementCode(column == 0 ? kBorder + 1 : 1);
  head.Append(increment.code, increment.length);
  if (kind != 2) dcInStep = false;  // every other kind is written as a non-intra macroblock
  switch (kind) {
    case 1: {
      // macroblock_type forward, coded, with quantiser; quantiser_scale_code
      head.Append(0b000011u << 5 | static_cast<uint32_t>(fields.predQuant), 11);
      CopyMotionVector(c, head);
      CopyCodedBlocks(c);
      return;
    }
    case 2:
      // macroblock_type intra, with quantiser; quantiser_scale_code
      head.Append(0b000001u << 5 | static_cast<uint32_t>(fields.intraQuant), 11);
      c.writer.WriteField(head, file);
      ResetMotionPredictors(c);
      CopyIntraBlocks(c, !dcInStep);
      dcInStep = true;
      return;
    case 3:
      head.Append(0b0010, 4);  // forward, not coded
      CopyMotionVector(c, head);
      return;
    default:
      // The game's data for this macroblock is unknown (kind above 3) or unreadable (kind -1,
      // already reported). The macroblock is completed as a copy of the reference picture, so
      // that the stream stays decodable; the data that follows is read out of step.
      if (kind > 3) std::fprintf(context.elements.diagnostics, "mai>3... %d\n", kind);
      head.Append(0b0010, 4);
      WriteZeroMotionVector(c, head);
      return;
  }
}

void RewritePredictedRow(PictureContext& context, const PictureFields& fields) {
  PutSliceQuantiser(context, context.pendingFile, fields.predQuant);
  bool dcInStep = false;
  for (int column = 0; column < fields.widthMb; ++column) {
    RewritePredictedMacroblock(context, fields, column, dcInStep);
  }
}

// Every row: left slice, middle slice (game data or border), right slice.
template <typename DataRow>
void RewriteRows(PictureContext& context, PictureKind kind, const PictureFields& fields,
                 DataRow&& rewriteDataRow) {
  OutputFile& file = FileOf(context, kind);
  ElementContext& c = context.elements;
  c.out = &file;
  c.dcReset = context.activeDcPrecisionFlag ? 512 : 128;
  ResetDcPredictors(c);
  for (int row = 0; row < fields.heightMb + 2 * kBorder; ++row) {
    WriteSideSlice(context, kind, row, 1);
    // A picture without columns has no middle slice: a slice needs a macroblock.
    if (fields.widthMb > 0) {
      StartSlice(context, file, row);
      ResetMotionPredictors(c);
      if (row >= kBorder && row < fields.heightMb + kBorder) {
        rewriteDataRow(row);
      } else {
        WriteBorderRun(context, kind, kBorder + 1, fields.widthMb);
      }
      c.writer.FlushBits(file);
    }
    WriteSideSlice(context, kind, row, fields.widthMb + kBorder + 1);
  }
}

}  // namespace

void WriteBorderStart(PictureContext& context, PictureKind kind, int increment) {
  OutputFile& file = FileOf(context, kind);
  PutSliceQuantiser(context, file, 1);
  context.elements.out = &file;
  WriteMacroblockAddressIncrement(context.elements, increment);
  PutBorderBits(context, file, BorderMacroblock(kind, true, context.activeDcPrecisionFlag));
}

void WriteBorderNext(PictureContext& context, PictureKind kind) {
  OutputFile& file = FileOf(context, kind);
  PutBorderBits(context, file, BorderMacroblock(kind, false, context.activeDcPrecisionFlag));
}

void RewriteIntraPicture(PictureContext& context, const PictureFields& fields) {
  RewriteRows(context, PictureKind::kIntra, fields,
              [&](int row) { RewriteIntraRow(context, fields, row); });
}

void RewritePredictedPicture(PictureContext& context, const PictureFields& fields) {
  RewriteRows(context, PictureKind::kPredicted, fields,
              [&](int) { RewritePredictedRow(context, fields); });
  if (ReadMacroblockAddressIncrement(context.elements) != 4) {
    std::fputs("Invalid end of B-frame!!\n", context.elements.diagnostics);
  }
}

void WriteFillerPicture(PictureContext& context, int widthMb, int heightMb) {
  OutputFile& file = context.videoFile;
  for (int row = 0; row < heightMb + 2 * kBorder; ++row) {
    StartSlice(context, file, row);
    WriteBorderRun(context, PictureKind::kIntra, 1, widthMb + 2 * kBorder);
    context.elements.writer.FlushBits(file);
  }
}

void AppendPendingPictures(PictureContext& context) {
  OutputFile& pending = context.pendingFile;
  pending.Rewind();
  std::unique_ptr<uint8_t[]> block(new uint8_t[kAppendBlock]);
  for (;;) {
    size_t got = pending.Read(block.get(), kAppendBlock);
    context.elements.writer.WriteBytes(block.get(), got, context.videoFile);
    if (got < kAppendBlock) break;
  }
  pending.Close();  // the system deletes it
  pending.CreateTemporary();
}

}  // namespace reelout
