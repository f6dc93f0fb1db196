#pragma once
// Macroblock element transcoding: each operation reads one syntax element of the game's picture
// data and writes its standard form, copying the bits where the output context allows it and
// coding the value anew where a slice start has reset the decoder's predictors.
//
// Every operation is bounded: the reader never passes the end of its data (it reads zero bits
// there), each loop consumes bits or stops, and a code that the tables do not know ends the
// element with a diagnostic. After a diagnostic the rest of the picture is out of step, which
// damages the picture but never the program.

#include <array>
#include <cstdint>

#include "video/bit_reader.h"
#include "video/bit_writer.h"
#include "video/code_tables.h"
#include "video/diagnostics.h"

namespace reelout {

// The state the element operations share while one picture is rewritten: where bits come from
// and go, where messages go, and the predictors, which every picture starts afresh.
struct ElementContext {
  ElementContext(BitReader& in, BitWriter& out, VideoDiagnostics& messages)
      : reader(in), writer(out), diagnostics(messages) {}

  BitReader& reader;
  BitWriter& writer;  // bound to the file of the picture being written
  VideoDiagnostics& diagnostics;
  int dcReset = 128;  // R: 128 for 8-bit intra DC precision, 512 for 10-bit
  std::array<int32_t, 3> dcPredictor = {128, 128, 128};  // the game's: Y, Cb, Cr
  std::array<int32_t, 2> motionPredictor = {0, 0};       // the last vector written, half samples
};

void ResetDcPredictors(ElementContext& c);
void ResetMotionPredictors(ElementContext& c);

// The increment with its escapes, or -1 (with a message) when no B.1 code word begins there.
// An increment without escapes, the usual case, is read inline.
int ReadEscapedMacroblockAddressIncrement(ElementContext& c);
inline int ReadMacroblockAddressIncrement(ElementContext& c) {
  VlcEntry e = kMacroblockAddressIncrementLookup[c.reader.PeekBits(11)];
  if (e.length == 0 || e.value == kMacroblockEscape)
    return ReadEscapedMacroblockAddressIncrement(c);
  c.reader.SkipBits(e.length);
  return e.value;
}
// Two increments in a row, read as by ReadMacroblockAddressIncrement twice; from one look at
// the bits when neither is an escape or damage.
struct IncrementPair {
  int first;
  int second;
};
inline IncrementPair ReadMacroblockAddressIncrementPair(ElementContext& c) {
  uint64_t window = c.reader.Window();
  VlcEntry a = kMacroblockAddressIncrementLookup[window >> (64 - 11)];
  VlcEntry b = kMacroblockAddressIncrementLookup[(window << a.length) >> (64 - 11)];
  if (a.length == 0 || a.value == kMacroblockEscape || b.length == 0 ||
      b.value == kMacroblockEscape) {
    int first = ReadMacroblockAddressIncrement(c);
    return {first, ReadMacroblockAddressIncrement(c)};
  }
  c.reader.SkipBits(a.length + b.length);
  return {a.value, b.value};
}
// Escapes and one B.1 code word; increments below 1 write nothing.
void WriteMacroblockAddressIncrement(BitWriter& writer, int increment);
inline void WriteMacroblockAddressIncrement(ElementContext& c, int increment) {
  WriteMacroblockAddressIncrement(c.writer, increment);
}

// Copies one coded_block_pattern and returns it (0 with a message for nine zero bits).
int CopyCodedBlockPattern(ElementContext& c);

// One B.10 motion code with its sign, -16 ... 16 (0 with a message for an unknown code).
int ReadMotionCode(ElementContext& c);
// The B.10 code word of |code| and, for a non-zero code, its sign bit; |code| at most 16.
void WriteMotionCode(ElementContext& c, int code);
// Reads the game's absolute vector (four motion codes) and writes it as one forward motion
// vector of f_code 5 against the predictors. before: fields of at most 32 bits that go out
// ahead of the vector, written with it.
void CopyMotionVector(ElementContext& c, const BitField& before = {});
// A forward-predicted macroblock with coded blocks, from its macroblock_type on (head: the
// fields before it): the game's vector, coded_block_pattern and blocks. Without a block to copy
// (pattern 0, or no code word) it goes out as a forward-predicted macroblock without blocks.
void CopyPredictedCodedMacroblock(ElementContext& c, BitField head, int quantiser);
// Writes a forward motion vector that brings the predictors to (0, 0).
void WriteZeroMotionVector(ElementContext& c, const BitField& before = {});

// DC size and differential, copied or coded against the reset value R. component: 1 Cb, 2 Cr.
void CopyLumaDc(ElementContext& c);
void RecodeLumaDc(ElementContext& c);
void CopyChromaDc(ElementContext& c, int component);
void RecodeChromaDc(ElementContext& c, int component);

// The coefficient codes of one block through end_of_block, copied: intra blocks after their DC
// (table B.15), non-intra blocks from their first coefficient (table B.14).
void Decode_Intra_Block(ElementContext& c);
void Decode_Non_Intra_Block(ElementContext& c);
// The six blocks of an intra macroblock, DC and coefficients. recode: the decoder has just
// reset its DC predictors and the game has not, so the first DC of each component is coded
// anew; everything else is copied.
void CopyIntraBlocks(ElementContext& c, bool recode);

}  // namespace reelout
