// The encoder's elements: bit for bit as the standard spells them, and blocks that end where
// the rewriter's look-up tables end them.

#include "tools/mkdisc/video/element_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "video/bit_reader.h"

namespace reelout::mkdisc {
namespace {

// A reader over a finished BitBuffer, padded as every BitReader buffer must be.
class ReadBack {
 public:
  // The end is noted before the padding is added, so the reader is told where the written data
  // stops while its look-ahead still falls in memory that bytes_ owns.
  explicit ReadBack(const BitBuffer& out) : bytes_(out.Bytes()) {
    size_t end = bytes_.size();
    bytes_.resize(end + kReadPadding, 0);
    reader.StartReading(bytes_.data(), 0, bytes_.data() + end);
  }

  // Reads one macroblock address increment. Each escape adds 33 and a final code adds 1 to 33, so
  // 67 is read as 33 + 33 + 1.
  int Increment() {
    int total = 0;
    for (;;) {
      VlcEntry e = kMacroblockAddressIncrementLookup[reader.PeekBits(11)];
      reader.SkipBits(e.length);
      if (e.value != kMacroblockEscape) return total + e.value;
      total += 33;
    }
  }

  // Walks one block's coefficient codes through end_of_block; returns the number of codes.
  int Coefficients(bool intra, int* escapes) {
    int codes = 0;
    for (;;) {
      // In the non-intra table a block's first code has its own reading: a leading 1 means run 0
      // and level 1 or -1, since end_of_block cannot come first. Later in the block, 10 is
      // end_of_block and that coefficient is 11 plus a sign. Intra blocks use one table
      // throughout.
      const DctLookup& table =
          intra ? kDctB15Lookup : (codes == 0 ? kDctB14FirstLookup : kDctB14NextLookup);
      DctEntry e = LookUpDct(table, reader.PeekBits(16));
      // -1 equals no expected count, so an invalid code fails the comparison in the test.
      if (e.kind == DctKind::kInvalid) return -1;
      // Skipping comes before the end_of_block check, so that code is consumed too and the reader
      // stands on whatever follows the block.
      reader.SkipBits(e.copyLength);
      if (e.kind == DctKind::kEndOfBlock) return codes;
      // An escape is also counted as a code. The caller's counter is added to, not reset, so it
      // must start at zero.
      if (e.kind == DctKind::kEscape) ++*escapes;
      ++codes;
    }
  }

  BitReader reader;

 private:
  std::vector<uint8_t> bytes_;
};

// Spells the buffer as text, highest bit of each byte first: bit 10 is byte 1 shifted right by 5.
// BitCount sets the length, so unused bits of the last byte are left out.
std::string WrittenBits(const BitBuffer& out) {
  std::string bits;
  for (size_t i = 0; i < out.BitCount(); ++i)
    bits += (out.Bytes()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  return bits;
}

struct ElementCase {
  const char* what;
  void (*write)(BitBuffer&);
  const char* bits;  // as the standard prints the code words, spaces between the parts
};

// The elements as the standard spells them bit by bit, escapes, sizes and signs included.
TEST(ElementWriterTest, ElementsAreTheStandardsBits) {
  // A DC differential is a size code followed by that many bits, and a negative value is sent with
  // 2^size - 1 added: -3 has size 2 and becomes 0, written 00, while -128 has size 8 and becomes
  // 127, written 01111111. Zero has no bits after its size. Increment 66 takes one escape, not
  // two, because 33 still has a code of its own.
  const ElementCase cases[] = {
      {"increment 1", [](BitBuffer& o) { WriteIncrement(o, 1); }, "1"},
      {"increment 33", [](BitBuffer& o) { WriteIncrement(o, 33); }, "00000011000"},
      {"increment 34", [](BitBuffer& o) { WriteIncrement(o, 34); }, "00000001000 1"},
      {"increment 66", [](BitBuffer& o) { WriteIncrement(o, 66); }, "00000001000 00000011000"},
      {"increment 67", [](BitBuffer& o) { WriteIncrement(o, 67); }, "00000001000 00000001000 1"},
      {"luma DC 0", [](BitBuffer& o) { WriteDcDifferential(o, 0, false); }, "100"},
      {"luma DC 1", [](BitBuffer& o) { WriteDcDifferential(o, 1, false); }, "00 1"},
      {"luma DC -1", [](BitBuffer& o) { WriteDcDifferential(o, -1, false); }, "00 0"},
      {"luma DC 2", [](BitBuffer& o) { WriteDcDifferential(o, 2, false); }, "01 10"},
      {"luma DC -3", [](BitBuffer& o) { WriteDcDifferential(o, -3, false); }, "01 00"},
      {"luma DC 255", [](BitBuffer& o) { WriteDcDifferential(o, 255, false); }, "1111110 11111111"},
      {"luma DC -2047", [](BitBuffer& o) { WriteDcDifferential(o, -2047, false); },
       "111111111 00000000000"},
      {"chroma DC 0", [](BitBuffer& o) { WriteDcDifferential(o, 0, true); }, "00"},
      {"chroma DC 3", [](BitBuffer& o) { WriteDcDifferential(o, 3, true); }, "10 11"},
      {"chroma DC -128", [](BitBuffer& o) { WriteDcDifferential(o, -128, true); },
       "11111110 01111111"},
      {"chroma DC 1023", [](BitBuffer& o) { WriteDcDifferential(o, 1023, true); },
       "1111111110 1111111111"},
      {"motion 0", [](BitBuffer& o) { WriteMotionCode(o, 0); }, "1"},
      {"motion 1", [](BitBuffer& o) { WriteMotionCode(o, 1); }, "01 0"},
      {"motion -1", [](BitBuffer& o) { WriteMotionCode(o, -1); }, "01 1"},
      {"motion 4", [](BitBuffer& o) { WriteMotionCode(o, 4); }, "000011 0"},
      {"motion -16", [](BitBuffer& o) { WriteMotionCode(o, -16); }, "0000001100 1"},
  };
  for (const ElementCase& c : cases) {
    BitBuffer out;
    c.write(out);
    std::string expected = c.bits;
    std::erase(expected, ' ');
    EXPECT_EQ(WrittenBits(out), expected) << c.what;
  }
}

// Builds a block from pairs of scan position and level. Positions count along the zigzag, so the
// gap between two of them is the run the writer must code. Positions not named stay zero.
LevelBlock Levels(std::initializer_list<std::pair<int, int>> scanAndLevel) {
  LevelBlock levels{};
  for (auto [scan, level] : scanAndLevel) levels[kZigzagScan[scan]] = level;
  return levels;
}

// The expected codes leave out end_of_block and include the escapes.
struct BlockCase {
  const char* name;
  LevelBlock levels;
  bool intra;
  bool forceEscapes;
  int codes;
  int escapes;
};

TEST(ElementWriterTest, BlocksEndWhereTheRewriterEndsThem) {
  LevelBlock full{};
  full.fill(1);
  // Intra blocks are counted from scan position 1, since their DC is coded elsewhere: the DC-only
  // block has no codes, and the full block has 63 against 64 for non-intra. Positions 1 and 63
  // leave a run of 61 zeros, which has no code in the table and needs an escape. Levels 300 and
  // -41 need one because the table stops at 40.
  const BlockCase cases[] = {
      {"intra DC only", Levels({{0, 99}}), true, false, 0, 0},
      {"intra run and levels", Levels({{1, 3}, {5, -1}, {20, 2}}), true, false, 3, 0},
      {"intra run beyond the table", Levels({{1, 3}, {63, 2}}), true, false, 2, 1},
      {"intra level beyond the table", Levels({{1, 300}, {2, -41}}), true, false, 2, 2},
      {"intra forced escapes", Levels({{1, 1}, {9, -2}}), true, true, 2, 2},
      {"intra 63 coefficients", full, true, false, 63, 0},
      {"non-intra first 1s", Levels({{0, 1}, {1, -1}}), false, false, 2, 0},
      {"non-intra first after a run", Levels({{4, -1}}), false, false, 1, 0},
      {"non-intra 64 coefficients", full, false, false, 64, 0},
      {"non-intra -2047", Levels({{0, -2047}}), false, false, 1, 1},
  };
  for (const BlockCase& c : cases) {
    BitBuffer out;
    CoefficientCoding coding{c.forceEscapes};
    // The writer's own counts are checked first, then the counts found by reading the bits back,
    // so a wrong count and wrong bits show up as separate failures.
    CoefficientCount count = WriteCoefficients(out, c.levels, c.intra, coding);
    EXPECT_EQ(count.codes, c.codes) << c.name;
    EXPECT_EQ(count.escapes, c.escapes) << c.name;
    WriteIncrement(out, 7);  // a marker: the block must end exactly before it
    ReadBack in(out);
    int escapes = 0;
    EXPECT_EQ(in.Coefficients(c.intra, &escapes), c.codes) << c.name;
    EXPECT_EQ(escapes, c.escapes) << c.name;
    // A block read one code too short or too long would leave the reader off the marker, even
    // where the number of codes happened to agree.
    EXPECT_EQ(in.Increment(), 7) << c.name;
  }
}

}  // namespace
}  // namespace reelout::mkdisc
