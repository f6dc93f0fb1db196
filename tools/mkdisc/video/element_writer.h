#pragma once
// The syntax elements of the game's pictures, written with the code tables the rewriter reads
// them with: address increments, DC differentials, DCT coefficient runs, motion codes and
// coded block patterns.

#include "tools/mkdisc/video/bit_buffer.h"
#include "tools/mkdisc/video/quantiser.h"
#include "video/code_tables.h"

namespace reelout::mkdisc {

// value >= 1; values above 33 take macroblock_escape codes first (35: one escape and 2).
void WriteIncrement(BitBuffer& out, int value);
// A dct_dc_size code and its differential bits; |differential| <= 2047.
void WriteDcDifferential(BitBuffer& out, int differential, bool chrominance);

struct CoefficientCoding {
  // Code every coefficient with the 24-bit escape, even where the table has a code word.
  bool forceEscapes = false;
};

struct CoefficientCount {
  int codes = 0;    // coefficient codes before end_of_block
  int escapes = 0;  // of those, escapes
};

// The coefficients of a block in zigzag order followed by end_of_block: intra blocks from scan
// position 1 with B.15, non-intra blocks from position 0 with B.14 (first-coefficient form for
// the first).
CoefficientCount WriteCoefficients(BitBuffer& out, const LevelBlock& levels, bool intra,
                                   const CoefficientCoding& coding);

// A motion code -16 ... 16 with its sign bit (1: negative) after a non-zero magnitude.
void WriteMotionCode(BitBuffer& out, int motionCode);
// pattern 1 ... 63, bit 5 for block 0.
void WriteCodedBlockPattern(BitBuffer& out, int pattern);

}  // namespace reelout::mkdisc
