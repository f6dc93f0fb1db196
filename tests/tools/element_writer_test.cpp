// The encoder's elements read back through the look-up tables the rewriter reads them with.

#include "tools/mkdisc/video/element_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "video/bit_reader.h"

namespace reelout::mkdisc {
namespace {

// A reader over a finished BitBuffer, padded as every BitReader buffer must be.
constexpr int kNoCode = 1 << 20;

class ReadBack {
 public:
  explicit ReadBack(const BitBuffer& out) : bytes_(out.Bytes()) {
    size_t end = bytes_.size();
    bytes_.resize(end + kReadPadding, 0);
    reader.StartReading(bytes_.data(), 0, bytes_.data() + end);
  }

  int Increment() {
    int total = 0;
    for (;;) {
      VlcEntry e = kMacroblockAddressIncrementLookup[reader.PeekBits(11)];
      reader.SkipBits(e.length);
      if (e.value != kMacroblockEscape) return total + e.value;
      total += 33;
    }
  }

  // By the definitions themselves: the size code is the one definition that prefixes the bits.
  int DcDifferential(bool chrominance) {
    int size = kNoCode;
    for (const VlcDefinition& d :
         chrominance ? DcSizeChromaDefinitions() : DcSizeLumaDefinitions()) {
      if (reader.PeekBits(d.length) == d.code) {
        reader.SkipBits(d.length);
        size = d.value;
        break;
      }
    }
    if (size == kNoCode || size == 0) return size;
    auto v = static_cast<int>(reader.ReadBits(size));
    return v >> (size - 1) ? v : v - (1 << size) + 1;
  }

  int MotionCodeValue() {
    if (reader.ReadBits(1)) return 0;
    VlcEntry e = kMotionCodeTailLookup[reader.PeekBits(9)];
    reader.SkipBits(e.length);
    return reader.ReadBits(1) ? -e.value : e.value;
  }

  // Walks one block's coefficient codes through end_of_block; returns the number of codes.
  int Coefficients(bool intra, int* escapes) {
    int codes = 0;
    for (;;) {
      const DctLookup& table =
          intra ? kDctB15Lookup : (codes == 0 ? kDctB14FirstLookup : kDctB14NextLookup);
      DctEntry e = LookUpDct(table, reader.PeekBits(16));
      if (e.kind == DctKind::kInvalid) return -1;
      reader.SkipBits(e.copyLength);
      if (e.kind == DctKind::kEndOfBlock) return codes;
      if (e.kind == DctKind::kEscape) ++*escapes;
      ++codes;
    }
  }

  BitReader reader;

 private:
  std::vector<uint8_t> bytes_;
};

TEST(ElementWriterTest, IncrementsReadBackWithTheirEscapes) {
  const int values[] = {1, 2, 4, 33, 34, 35, 66, 67, 100};
  BitBuffer out;
  for (int v : values) WriteIncrement(out, v);
  ReadBack in(out);
  for (int v : values) EXPECT_EQ(in.Increment(), v);
}

TEST(ElementWriterTest, DcDifferentialsReadBack) {
  const int values[] = {0, 1, -1, 2, -3, 127, -128, 255, -255, 256, 1023, -1023, 2047, -2047};
  for (bool chrominance : {false, true}) {
    BitBuffer out;
    for (int v : values) WriteDcDifferential(out, v, chrominance);
    ReadBack in(out);
    for (int v : values) EXPECT_EQ(in.DcDifferential(chrominance), v) << chrominance;
  }
}

TEST(ElementWriterTest, MotionCodesReadBack) {
  BitBuffer out;
  for (int m = -16; m <= 16; ++m) WriteMotionCode(out, m);
  ReadBack in(out);
  for (int m = -16; m <= 16; ++m) EXPECT_EQ(in.MotionCodeValue(), m);
}

LevelBlock Levels(std::initializer_list<std::pair<int, int>> scanAndLevel) {
  LevelBlock levels{};
  for (auto [scan, level] : scanAndLevel) levels[kZigzagScan[scan]] = level;
  return levels;
}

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
    CoefficientCount count = WriteCoefficients(out, c.levels, c.intra, coding);
    EXPECT_EQ(count.codes, c.codes) << c.name;
    EXPECT_EQ(count.escapes, c.escapes) << c.name;
    WriteIncrement(out, 7);  // a marker: the block must end exactly before it
    ReadBack in(out);
    int escapes = 0;
    EXPECT_EQ(in.Coefficients(c.intra, &escapes), c.codes) << c.name;
    EXPECT_EQ(escapes, c.escapes) << c.name;
    EXPECT_EQ(in.Increment(), 7) << c.name;
  }
}

}  // namespace
}  // namespace reelout::mkdisc
