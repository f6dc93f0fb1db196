#include "video/macroblock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/video/rewriter_harness.h"

namespace reelout {
namespace {

using testing::BitString;
using testing::RewriterHarness;

struct ElementCase {
  const char* name;
  std::function<int(ElementContext&)> operation;  // returns the result, or 0
  int32_t lumaPredictor;                          // the game's predictor before the call
  BitString input;
  BitString output;
  size_t consumed;
  const char* message;
  int result = 0;
};

void RunElementCase(const ElementCase& t) {
  SCOPED_TRACE(t.name);
  RewriterHarness h;
  h.elements.dcPredictor = {t.lumaPredictor, t.lumaPredictor, t.lumaPredictor};
  h.Read(t.input);
  EXPECT_EQ(t.operation(h.elements), t.result);
  EXPECT_EQ(h.WrittenBits(), t.output.Text());
  EXPECT_EQ(h.BitsConsumed(), t.consumed);
  EXPECT_EQ(h.err.Text(), t.message);
}

int RecodeLuma(ElementContext& c) {
  return RecodeLumaDc(c), 0;
}
int RecodeCb(ElementContext& c) {
  return RecodeChromaDc(c, 1), 0;
}
int CopyLuma(ElementContext& c) {
  return CopyLumaDc(c), 0;
}

TEST(DcTest, CopyAndRecodeWriteTheStandardsCoding) {
  const ElementCase cases[] = {
      // Where the game's predictor is at R the input bits are the answer.
      {"recode at R", RecodeLuma, 128, "101 110", "101 110", 6, ""},
      {"recode chroma at R", RecodeCb, 128, "110 001", "110 001", 6, ""},
      // The game's new value is R: size 0 alone.
      {"new value R", RecodeLuma, 133, "101 010", "100", 6, ""},
      {"new value R chroma", RecodeCb, 133, "110 010", "00", 6, ""},
      // Relative DC = predictor - R with a zero differential ('100').
      {"relative 1", RecodeLuma, 129, "100", "00 1", 3, ""},
      {"relative -1", RecodeLuma, 127, "100", "00 0", 3, ""},
      {"relative 255", RecodeLuma, 128 + 255, "100", "1111110 11111111", 3, ""},
      {"relative -255", RecodeLuma, 128 - 255, "100", "1111110 00000000", 3, ""},
      {"relative 2047", RecodeLuma, 128 + 2047, "100", "111111111 11111111111", 3, ""},
      {"relative -2047", RecodeLuma, 128 - 2047, "100", "111111111 00000000000", 3, ""},
      // Beyond the largest size the nearest differential that can be coded goes out.
      {"relative 2048", RecodeLuma, 128 + 2048, "100", "111111111 11111111111", 3,
       "no match luminance\n"},
      {"relative -2048", RecodeLuma, 128 - 2048, "100", "111111111 00000000000", 3,
       "no match luminance : mod < 0\n"},
      {"chroma 2048", RecodeCb, 128 + 2048, "00", "1111111111 11111111111", 2,
       "no match chrominance\n"},
      {"chroma -2048", RecodeCb, 128 - 2048, "00", "1111111111 00000000000", 2,
       "no match chrominance : mod < 0\n"},
      {"relative 300 from 295 and 5", RecodeLuma, 128 + 295, "101 101", "11111110 100101100", 6,
       ""},
      {"copy", CopyLuma, 500, "1111110 01111111", "1111110 01111111", 15, ""},
      {"copy size 0", CopyLuma, 500, "100", "100", 3, ""},
  };
  for (const ElementCase& t : cases) RunElementCase(t);
}

TEST(DcTest, PredictorsFollowTheGameEvenAfterAFailedRecode) {
  RewriterHarness h;
  h.elements.dcPredictor = {128 + 2048, 128, 128};
  h.Read(BitString("101 111") + "101 000");  // +7, then -7
  RecodeLumaDc(h.elements);
  EXPECT_EQ(h.elements.dcPredictor[0], 128 + 2055);
  CopyLumaDc(h.elements);
  EXPECT_EQ(h.elements.dcPredictor[0], 128 + 2048);
  // The failed recode still writes the nearest DC it can code.
  EXPECT_EQ(h.WrittenBits(), BitString("111111111 11111111111 101000").Text());
}

// Every size's four edges, in both tables: the differential's first bit alone gives its sign.
TEST(DcTest, DifferentialsOfEverySizeMoveThePredictor) {
  for (int component : {0, 1}) {
    for (int size = 0; size <= 11; ++size) {
      const uint32_t top = (1u << size) - 1;
      const uint32_t half = size == 0 ? 0 : 1u << (size - 1);
      for (uint32_t bits : {0u, half - (size != 0), half, top}) {
        const int expected =
            bits >= half ? static_cast<int>(bits) : static_cast<int>(bits) - static_cast<int>(top);
        SCOPED_TRACE(::testing::Message()
                     << "component " << component << " size " << size << " bits " << bits);
        RewriterHarness h;
        h.elements.dcPredictor = {1000, 1000, 1000};
        h.Read(BitString()
                   .Append(component == 0 ? DcSizeLumaCode(size) : DcSizeChromaCode(size))
                   .Append(bits, size));
        if (component == 0) {
          CopyLumaDc(h.elements);
        } else {
          CopyChromaDc(h.elements, 2);
        }
        EXPECT_EQ(h.elements.dcPredictor[component == 0 ? 0 : 2], 1000 + (size ? expected : 0));
      }
    }
  }
}

TEST(DcTest, TenBitPrecisionResetsTo512) {
  RewriterHarness h;
  h.elements.dcReset = 512;
  ResetDcPredictors(h.elements);
  EXPECT_EQ(h.elements.dcPredictor, (std::array<int32_t, 3>{512, 512, 512}));
}

// Blocks of n copies of B.15 '10s' (run 0, level 1) or B.14 '11s'.
BitString Repeat(const char* code, int n) {
  BitString bits;
  for (int i = 0; i < n; ++i) bits.Append(code);
  return bits;
}

int IntraBlock(ElementContext& c) {
  return Decode_Intra_Block(c), 0;
}
int NonIntraBlock(ElementContext& c) {
  return Decode_Non_Intra_Block(c), 0;
}

TEST(BlockTest, CoefficientCodesAreCopiedThroughEndOfBlock) {
  const char* intraBounds = "DCT coeff index (i) out of bounds (inter1)\n";
  const char* nonIntraBounds = "DCT coeff index (i) out of bounds (inter2)\n";
  const ElementCase cases[] = {
      {"intra 63 codes", IntraBlock, 0, Repeat("100", 63) + "0110", Repeat("100", 63) + "0110",
       63 * 3 + 4, ""},
      // A code past the 63rd coefficient is consumed; end_of_block takes its place.
      {"intra 64th code", IntraBlock, 0, Repeat("100", 64) + "0110", Repeat("100", 63) + "0110",
       64 * 3, intraBounds},
      // The bound counts positions: run 62 and one more code pass coefficient 63.
      {"intra run past 63", IntraBlock, 0, "000001 111110 000000000001 100 0110",
       "000001 111110 000000000001 0110", 27, intraBounds},
      // The first code is '1s', the later ones '11s'.
      {"non-intra 64 codes", NonIntraBlock, 0, "10" + Repeat("111", 63) + "10",
       "10" + Repeat("111", 63) + "10", 2 + 63 * 3 + 2, ""},
      {"non-intra 65th code", NonIntraBlock, 0, "10" + Repeat("111", 64) + "10",
       "10" + Repeat("111", 63) + "10", 2 + 64 * 3, nonIntraBounds},
      // '1s' opens a non-intra block as run 0, level 1; only later is '10' end_of_block.
      {"first coefficient 1s", NonIntraBlock, 0, "10 10", "10 10", 4, ""},
      {"escape", IntraBlock, 0, "000001 000011 111111111111 0110",
       "000001 000011 111111111111 0110", 28, ""},
      // The forbidden escape levels 0 and -2048 go out as 1 and -2047.
      {"escape level 0", IntraBlock, 0, "000001 000011 000000000000 0110",
       "000001 000011 000000000001 0110", 28, ""},
      {"escape level -2048", NonIntraBlock, 0, "000001 000000 100000000000 10",
       "000001 000000 100000000001 10", 26, ""},
      {"long code", NonIntraBlock, 0, "0000000000011011 1 10", "0000000000011011 1 10", 19, ""},
      {"B.15 short codes", IntraBlock, 0, "1111000 1 0111 0 0110", "1111000 1 0111 0 0110", 17, ""},
      // An invalid code is left unread, and end_of_block closes the block.
      {"intra invalid", IntraBlock, 0, "10 0 000000000000 1111", "10 0 0110", 3,
       "invalid Huffman code in Decode_Intra_Block()\n"},
      // A B.14 code word that B.15 leaves unassigned.
      {"intra unassigned", IntraBlock, 0, "0000 0001 1101 0", "0110", 0,
       "invalid Huffman code in Decode_Intra_Block()\n"},
      // A coded block needs one coefficient: run 0, level +1.
      {"non-intra invalid first", NonIntraBlock, 0, "000000000000 1", "10 10", 0,
       "invalid Huffman code in Decode_Non_Intra_Block()\n"},
      {"non-intra invalid later", NonIntraBlock, 0, "11 000000000000 1", "11 10", 2,
       "invalid Huffman code in Decode_Non_Intra_Block()\n"},
  };
  for (const ElementCase& t : cases) RunElementCase(t);
}

int ReadIncrement(ElementContext& c) {
  return ReadMacroblockAddressIncrement(c);
}
int CopyPattern(ElementContext& c) {
  return CopyCodedBlockPattern(c);
}
int ReadMotion(ElementContext& c) {
  return ReadMotionCode(c);
}
std::function<int(ElementContext&)> WriteIncrement(int v) {
  return [v](ElementContext& c) { return WriteMacroblockAddressIncrement(c, v), 0; };
}

TEST(IncrementAndPatternTest, CodesReadAndWrite) {
  const char* escape = "00000001000";
  const ElementCase cases[] = {
      {"write 1", WriteIncrement(1), 0, "", "1", 0, ""},
      {"write 33", WriteIncrement(33), 0, "", "00000011000", 0, ""},
      {"write 34", WriteIncrement(34), 0, "", BitString(escape) + "1", 0, ""},
      {"write 43", WriteIncrement(43), 0, "", BitString(escape) + "00001011", 0, ""},
      {"write 66", WriteIncrement(66), 0, "", BitString(escape) + "00000011000", 0, ""},
      {"write 67", WriteIncrement(67), 0, "", BitString(escape) + escape + "1", 0, ""},
      {"read 1", ReadIncrement, 0, "1 0", "", 1, "", 1},
      {"read 21", ReadIncrement, 0, "0000010010", "", 10, "", 21},
      {"read 34", ReadIncrement, 0, BitString(escape) + "1", "", 12, "", 34},
      {"read stuffing", ReadIncrement, 0, "00000001111", "", 0,
       "Invalid macroblock_address_increment code\n", -1},
      {"read escape then nothing", ReadIncrement, 0, BitString(escape) + "00000000000", "", 11,
       "Invalid macroblock_address_increment code\n", -1},
      {"pattern 0", CopyPattern, 0, "000000001", "000000001", 9, "", 0},
      {"pattern 60", CopyPattern, 0, "111 1", "111", 3, "", 60},
      {"pattern 35", CopyPattern, 0, "00011100", "00011100", 8, "", 35},
      {"pattern invalid", CopyPattern, 0, "000000000 1", "", 0,
       "Invalid coded_block_pattern code\n", 0},
      {"motion 0", ReadMotion, 0, "1", "", 1, "", 0},
      {"motion -1", ReadMotion, 0, "01 1", "", 3, "", -1},
      {"motion 16", ReadMotion, 0, "0000001100 0", "", 11, "", 16},
      {"motion invalid", ReadMotion, 0, "0 000001011", "", 1, "Invalid motion_vector code\n", 0},
  };
  for (const ElementCase& t : cases) RunElementCase(t);
}

// The game's four motion codes of one vector.
BitString GameVector(int m1, int m2, int m3, int m4) {
  BitString bits;
  for (int m : {m1, m2, m3, m4}) {
    bits.Append(MotionCode(m < 0 ? -m : m));
    if (m != 0) bits.Append(m < 0 ? 1u : 0u, 1);
  }
  return bits;
}

struct VectorCase {
  const char* name;
  int predictorX;
  BitString input;
  const char* output;  // dx then dy
};

TEST(MotionVectorTest, DeltasAreCodedForFCodeFive) {
  const VectorCase cases[] = {
      {"zero", 0, GameVector(0, 0, 0, 0), "1 1"},
      {"16: code 1, residual 15", 0, GameVector(0, 0, 8, 0), "01 0 1111  1"},
      {"17 is odd; 18: code 2, residual 1", 0, GameVector(0, 0, 9, 0), "001 0 0001  1"},
      {"-256: code -16, residual 15", 0, GameVector(-8, 0, 0, 0), "0000001100 1 1111  1"},
      {"+300 wraps to -212", -150, GameVector(4, 0, 11, 0), "0000001110 1 0011  1"},
      // Beyond one wrap: 2 * (16 * 16 + 16) + 544 = 1088, which is 64 modulo 512.
      {"1088 is 64 modulo 512", -544, GameVector(16, 0, 16, 0), "000011 0 1111  1"},
      {"vertical", 0, GameVector(0, -1, 0, -1), "1  0001 1 0001"},
  };
  for (const VectorCase& t : cases) {
    SCOPED_TRACE(t.name);
    RewriterHarness h;
    h.elements.motionPredictor = {t.predictorX, 0};
    h.Read(t.input);
    CopyMotionVector(h.elements);
    EXPECT_EQ(h.WrittenBits(), BitString(t.output).Text());
    EXPECT_EQ(h.BitsConsumed(), t.input.size());
  }
}

int CodedMacroblock(ElementContext& c) {
  return CopyPredictedCodedMacroblock(c, {}, 6), 0;
}

TEST(MotionVectorTest, CodedMacroblockWithoutBlocksGoesOutWithoutThem) {
  // A zero vector, then the pattern: '000011' forward coded with quantiser, or '0010' alone.
  const char* invalid = "Invalid coded_block_pattern code\n";
  const ElementCase cases[] = {
      {"pattern 1", CodedMacroblock, 0, "1111 01011 10 10", "000011 00110 1 1 01011 10 10", 13, ""},
      // 4:2:0 has no pattern 0.
      {"pattern 0", CodedMacroblock, 0, "1111 000000001", "0010 1 1", 13, ""},
      {"no pattern", CodedMacroblock, 0, "1111 000000000 1", "0010 1 1", 4, invalid},
  };
  for (const ElementCase& t : cases) RunElementCase(t);
}

// A code word that B.10 does not know reads as motion code 0 and takes one bit, whichever of
// the four it is; the codes after it are read from there.
TEST(MotionVectorTest, UnknownMotionCodesReadAsZeroFromOneBit) {
  const char* invalid = "Invalid motion_vector code\n";
  std::string twice = std::string(invalid) + invalid;
  auto copy = [](ElementContext& c) { return CopyMotionVector(c), 0; };
  const ElementCase cases[] = {
      // +1, 0, then two codes of zeros: 32 half samples across.
      {"last two", copy, 0, "010 1 0 0", "001 0 1111  1", 6, twice.c_str()},
      // The first bit of '0000 0010 11' alone, then '0000 0101 1 0' is 8: 256 down, -256.
      {"first", copy, 0, "0000001011 0 1 1", "1  0000001100 1 1111", 13, invalid},
  };
  for (const ElementCase& t : cases) RunElementCase(t);
}

TEST(MotionVectorTest, PredictorHoldsTheGameVector) {
  RewriterHarness h;
  h.Read(GameVector(1, -1, 3, 2) + GameVector(1, -1, 3, 2));
  CopyMotionVector(h.elements);
  EXPECT_EQ(h.elements.motionPredictor, (std::array<int32_t, 2>{38, -28}));
  CopyMotionVector(h.elements);
  EXPECT_EQ(h.elements.motionPredictor, (std::array<int32_t, 2>{38, -28}));
  WriteZeroMotionVector(h.elements);
  EXPECT_EQ(h.elements.motionPredictor, (std::array<int32_t, 2>{0, 0}));
  // 38: code 3, residual 5; -28: code -2, residual 11; then zero deltas; then back to 0.
  EXPECT_EQ(h.WrittenBits(),
            BitString("0001 0 0101  001 1 1011  1 1  0001 1 0101  001 0 1011").Text());
}

}  // namespace
}  // namespace reelout
