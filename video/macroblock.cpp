#include "video/macroblock.h"

#include <cstdlib>

#include "video/code_tables.h"

namespace reelout {
namespace {

// A run of escapes longer than any picture is damage; the count stops growing there so that
// it cannot overflow however long the damaged data is.
constexpr int kMaxIncrement = 1 << 20;

void Write(ElementContext& c, VlcCode code) {
  c.writer.WriteBits(code.code, code.length, code.length, *c.out);
}

void WriteField(ElementContext& c, uint32_t value, int width) {
  c.writer.WriteBits(value, width, width, *c.out);
}

struct DcSize {
  int size;
  int codeLength;
};

// B.12 or B.13: five bits decide all but the long codes, which start '11111'.
DcSize ReadDcSize(const BitReader& reader, bool luma) {
  VlcEntry e = (luma ? kDcSizeLumaLookup : kDcSizeChromaLookup)[reader.PeekBits(5)];
  if (e.length != 0) return {e.value, e.length};
  e = luma ? kDcSizeLumaLongLookup[reader.PeekBits(9) & 15]
           : kDcSizeChromaLongLookup[reader.PeekBits(10) & 31];
  return {e.value, 5 + e.length};
}

int DcDifferential(uint32_t bits, int size) {
  if (size == 0) return 0;
  auto v = static_cast<int>(bits);
  return (v >> (size - 1)) ? v : v - (1 << size) + 1;
}

void CopyDc(ElementContext& c, int component) {
  DcSize s = ReadDcSize(c.reader, component == 0);
  int n = s.codeLength + s.size;
  uint32_t bits = c.reader.PeekBits(n);
  c.writer.WriteBits(bits, n, n, *c.out);
  c.reader.SkipBits(n);
  c.dcPredictor[component] += DcDifferential(bits & ((1u << s.size) - 1), s.size);
}

VlcCode DcSizeCode(int component, int size) {
  return component == 0 ? DcSizeLumaCode(size) : DcSizeChromaCode(size);
}

void RecodeDc(ElementContext& c, int component) {
  DcSize s = ReadDcSize(c.reader, component == 0);
  int n = s.codeLength + s.size;
  uint32_t bits = c.reader.PeekBits(n);
  c.reader.SkipBits(n);
  int32_t old = c.dcPredictor[component];
  c.dcPredictor[component] = old + DcDifferential(bits & ((1u << s.size) - 1), s.size);
  if (old == c.dcReset) {
    // The decoder's predictor and the game's agree: the input bits say it already.
    c.writer.WriteBits(bits, n, n, *c.out);
    return;
  }
  int32_t d = c.dcPredictor[component] - c.dcReset;
  int size = BitLength(static_cast<uint32_t>(std::abs(d)));
  if (size > 11) {
    const char* text =
        component == 0 ? (d < 0 ? "no match luminance : mod < 0\n" : "no match luminance\n")
                       : (d < 0 ? "no match chrominance : mod < 0\n" : "no match chrominance\n");
    std::fputs(text, c.diagnostics);
    return;
  }
  Write(c, DcSizeCode(component, size));
  if (size == 0) return;
  WriteField(c, static_cast<uint32_t>(d < 0 ? d + (1 << size) - 1 : d), size);
}

// Motion deltas are written modulo the range of f_code 5, [-256, 255] half samples: the
// decoder reconstructs vectors modulo that range, so the vector it sees is the game's vector
// modulo 512 even for deltas that one wrap cannot bring into range (a vector component outside
// [-256, 255] has no other representation).
int WrapMotionDelta(int delta) {
  return ((delta + 256) % 512 + 512) % 512 - 256;
}

// motion_code and motion_residual of one delta for r_size 4.
void WriteMotionDelta(ElementContext& c, int delta) {
  delta = WrapMotionDelta(delta);
  if (delta == 0) {
    WriteMotionCode(c, 0);
    return;
  }
  int a = std::abs(delta);
  int code = (a + 15) / 16;
  WriteMotionCode(c, delta < 0 ? -code : code);
  WriteField(c, static_cast<uint32_t>((a - 1) % 16), 4);
}

void WriteMotionVector(ElementContext& c, int x, int y) {
  int dx = x - c.motionPredictor[0];
  int dy = y - c.motionPredictor[1];
  c.motionPredictor = {x, y};
  WriteMotionDelta(c, dx);
  WriteMotionDelta(c, dy);
}

struct BlockCopy {
  const DctLookup& first;  // the table of the block's first code
  const DctLookup& next;   // the table of every later code
  int maxCodes;            // codes that may precede end_of_block
  const char* invalidText;
  const char* boundsText;
};

// The hot path: per code one peek, one look-up, one write and one skip. 24 bits cover the
// longest element (escape and its 18-bit field); the look-up takes the first 16 of them.
void CopyBlockCodes(ElementContext& c, const BlockCopy& block) {
  const DctLookup* table = &block.first;
  for (int count = 1;; ++count) {
    uint32_t peek = c.reader.PeekBits(24);
    DctEntry e = LookUpDct(*table, peek >> 8);
    if (e.kind == DctKind::kInvalid) {
      std::fputs(block.invalidText, c.diagnostics);
      return;
    }
    c.writer.WriteBits(peek, 24, e.copyLength, *c.out);
    c.reader.SkipBits(e.copyLength);
    if (e.kind == DctKind::kEndOfBlock) return;
    if (count == block.maxCodes + 1) {
      std::fputs(block.boundsText, c.diagnostics);
      return;
    }
    table = &block.next;
  }
}

}  // namespace

void ResetDcPredictors(ElementContext& c) {
  c.dcPredictor.fill(c.dcReset);
}

void ResetMotionPredictors(ElementContext& c) {
  c.motionPredictor = {0, 0};
}

int ReadMacroblockAddressIncrement(ElementContext& c) {
  int total = 0;
  for (;;) {
    VlcEntry e = kMacroblockAddressIncrementLookup[c.reader.PeekBits(11)];
    if (e.length == 0) {
      std::fputs("Invalid macroblock_address_increment code\n", c.diagnostics);
      return -1;
    }
    c.reader.SkipBits(e.length);
    if (e.value != kMacroblockEscape) return total + e.value;
    if (total < kMaxIncrement) total += 33;
  }
}

void WriteMacroblockAddressIncrement(ElementContext& c, int increment) {
  if (increment < 1) return;
  for (int escapes = (increment - 1) / 33; escapes > 0; --escapes) Write(c, MacroblockEscapeCode());
  Write(c, MacroblockAddressIncrementCode((increment - 1) % 33 + 1));
}

int CopyCodedBlockPattern(ElementContext& c) {
  uint32_t peek = c.reader.PeekBits(9);
  VlcEntry e = kCodedBlockPatternLookup[peek];
  if (e.length == 0) {
    std::fputs("Invalid coded_block_pattern code\n", c.diagnostics);
    return 0;
  }
  c.writer.WriteBits(peek, 9, e.length, *c.out);
  c.reader.SkipBits(e.length);
  return e.value;
}

int ReadMotionCode(ElementContext& c) {
  if (c.reader.ReadBits(1)) return 0;
  VlcEntry e = kMotionCodeTailLookup[c.reader.PeekBits(9)];
  if (e.length == 0) {
    std::fputs("Invalid motion_vector code\n", c.diagnostics);
    return 0;
  }
  c.reader.SkipBits(e.length);
  return c.reader.ReadBits(1) ? -e.value : e.value;
}

void WriteMotionCode(ElementContext& c, int code) {
  Write(c, MotionCode(std::abs(code)));
  if (code != 0) WriteField(c, code < 0 ? 1 : 0, 1);
}

void CopyMotionVector(ElementContext& c) {
  int m1 = ReadMotionCode(c);
  int m2 = ReadMotionCode(c);
  int m3 = ReadMotionCode(c);
  int m4 = ReadMotionCode(c);
  // The game stores whole-sample vectors as 16-sample steps and single samples.
  WriteMotionVector(c, 2 * (16 * m1 + m3), 2 * (16 * m2 + m4));
}

void WriteZeroMotionVector(ElementContext& c) {
  WriteMotionVector(c, 0, 0);
}

void CopyLumaDc(ElementContext& c) {
  CopyDc(c, 0);
}
void RecodeLumaDc(ElementContext& c) {
  RecodeDc(c, 0);
}
void CopyChromaDc(ElementContext& c, int component) {
  CopyDc(c, component);
}
void RecodeChromaDc(ElementContext& c, int component) {
  RecodeDc(c, component);
}

void Decode_Intra_Block(ElementContext& c) {
  static constexpr BlockCopy kIntra = {kDctB15Lookup, kDctB15Lookup, 63,
                                       "invalid Huffman code in Decode_Intra_Block()\n",
                                       "DCT coeff index (i) out of bounds (inter1)\n"};
  CopyBlockCodes(c, kIntra);
}

void Decode_Non_Intra_Block(ElementContext& c) {
  static constexpr BlockCopy kNonIntra = {kDctB14FirstLookup, kDctB14NextLookup, 64,
                                          "invalid Huffman code in Decode_Non_Intra_Block()\n",
                                          "DCT coeff index (i) out of bounds (inter2)\n"};
  CopyBlockCodes(c, kNonIntra);
}

}  // namespace reelout
