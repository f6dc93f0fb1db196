/*
 * Turns values into variable-length codes and appends them to a BitBuffer. The code words come
 * from the shared tables; the functions here add what follows them: sign bits, differential bits
 * and the fixed-length fields of an escape.
 */
#include "tools/mkdisc/video/element_writer.h"

#include <cstdlib>

#include "video/bit_writer.h"

namespace reelout::mkdisc {

namespace {

void Put(BitBuffer& out, VlcCode code) {
  out.Put(code.code, code.length);
}

void WriteEscaped(BitBuffer& out, int run, int level) {
  Put(out, DctEscape());
  out.Put(static_cast<uint32_t>(run), 6);
  // The mask keeps the level's low 12 bits in two's complement: -3 becomes 0xFFD.
  out.Put(static_cast<uint32_t>(level) & 0xFFF, 12);
}

}  // namespace

void WriteIncrement(BitBuffer& out, int value) {
  // Leaves 1 to 33 for the final code: 66 takes one escape and 33, 67 two escapes and 1.
  for (; value > 33; value -= 33) Put(out, MacroblockEscapeCode());
  Put(out, MacroblockAddressIncrementCode(value));
}

void WriteDcDifferential(BitBuffer& out, int differential, bool chrominance) {
  int size = BitLength(static_cast<uint32_t>(std::abs(differential)));
  Put(out, chrominance ? DcSizeChromaCode(size) : DcSizeLumaCode(size));
  if (size == 0) return;
  // A negative value is shifted so that its top bit is 0: with size 3, 5 is written as 101 and -5
  // as 2, or 010.
  int bits = differential > 0 ? differential : differential + (1 << size) - 1;
  out.Put(static_cast<uint32_t>(bits), size);
}

CoefficientCount WriteCoefficients(BitBuffer& out, const LevelBlock& levels, bool intra,
                                   const CoefficientCoding& coding) {
  DctTable table = intra ? DctTable::kB15 : DctTable::kB14;
  CoefficientCount count;
  int run = 0;
  // An intra block's position 0 is skipped because its DC value is coded separately, by
  // WriteDcDifferential. Zeros after the last level are never written; end_of_block stands for
  // them.
  for (int position = intra ? 1 : 0; position < 64; ++position) {
    int level = levels[kZigzagScan[position]];
    if (level == 0) {
      ++run;
      continue;
    }
    std::optional<VlcCode> code;
    // The table is looked up by magnitude and the sign follows as a bit. A pair without a code
    // word, or forced escapes, leaves code empty and takes the escape, which carries its own sign.
    if (!coding.forceEscapes) code = DctCode(table, run, std::abs(level), count.codes == 0);
    if (code) {
      Put(out, *code);
      out.Put(level < 0 ? 1 : 0, 1);
    } else {
      WriteEscaped(out, run, level);
      ++count.escapes;
    }
    ++count.codes;
    run = 0;
  }
  Put(out, DctEndOfBlock(table));
  return count;
}

void WriteMotionCode(BitBuffer& out, int motionCode) {
  Put(out, MotionCode(std::abs(motionCode)));
  if (motionCode != 0) out.Put(motionCode < 0 ? 1 : 0, 1);
}

void WriteCodedBlockPattern(BitBuffer& out, int pattern) {
  Put(out, CodedBlockPatternCode(pattern));
}

}  // namespace reelout::mkdisc
