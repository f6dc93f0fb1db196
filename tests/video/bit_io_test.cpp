#include <gtest/gtest.h>

#include <vector>

#include "tests/video/rewriter_harness.h"
#include "video/bit_reader.h"
#include "video/bit_writer.h"

namespace reelout {
namespace {

using testing::FileBytes;

TEST(BitReaderTest, PeekAndSkip) {
  const uint8_t data[4 + kReadPadding] = {0x12, 0x34, 0x56, 0x78};
  BitReader reader;
  reader.StartReading(data, 4, data + 4);
  EXPECT_EQ(reader.PeekBits(11), 0x11Au);
  EXPECT_EQ(reader.bytePos, data);
  EXPECT_EQ(reader.bitPos, 4u);

  reader.StartReading(data, 6, data + 4);
  reader.SkipBits(19);
  EXPECT_EQ(reader.bytePos, data + 3);
  EXPECT_EQ(reader.bitPos, 1u);
  EXPECT_EQ(reader.ReadBits(0), 0u);
  EXPECT_EQ(reader.bitPos, 1u);
}

TEST(BitReaderTest, NeverMovesPastTheEndOfItsData) {
  const uint8_t data[2 + kReadPadding] = {0xFF, 0xFF};
  BitReader reader;
  reader.StartReading(data, 0, data + 2);
  reader.SkipBits(25);
  EXPECT_EQ(reader.bytePos, data + 2);
  EXPECT_TRUE(reader.AtLimit());
  EXPECT_EQ(reader.PeekBits(25), 0u);  // the padding reads as zeros
}

struct WriteCase {
  const char* name;
  std::vector<std::pair<uint32_t, int>> fields;  // value, width, each written whole
  std::vector<uint8_t> flushed;                  // the bytes after FlushBits
};

TEST(BitWriterTest, FlushCompletesTheByteAndStuffsAfterBitTwo) {
  const WriteCase cases[] = {
      {"3 then 31: a whole byte, then 0x00", {{3, 3}, {31, 5}}, {0x7F, 0x00}},
      {"101001 sets bit 2", {{0b101001, 6}}, {0xA4, 0x00}},
      {"101010 does not", {{0b101010, 6}}, {0xA8}},
      {"1111111", {{0b1111111, 7}}, {0xFE, 0x00}},
      {"1", {{1, 1}}, {0x80}},
      {"nothing pending", {}, {0x00}},
      {"40 bits through the accumulator",
       {{0x12345, 20}, {0x6789A, 20}},
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0x00}},
  };
  for (const WriteCase& c : cases) {
    OutputFile file;
    file.CreateTemporary();
    BitWriter writer;
    for (auto [value, width] : c.fields) writer.WriteBits(value, width, width, file);
    writer.FlushBits(file);
    EXPECT_EQ(FileBytes(file), c.flushed) << c.name;
  }
}

TEST(BitWriterTest, PartialWritesTakeTheMostSignificantBits) {
  OutputFile file;
  file.CreateTemporary();
  BitWriter writer;
  writer.WriteBits(0b10100000000, 11, 3, file);  // '101'
  writer.WriteBits(0, 7, 0, file);               // nothing
  writer.WriteBits(0b11111, 5, 5, file);
  const uint8_t start[] = {0x00, 0x00, 0x01};
  writer.WriteBytes(start, file);  // goes out after the whole byte before it
  EXPECT_EQ(FileBytes(file), (std::vector<uint8_t>{0xBF, 0x00, 0x00, 0x01}));
}

// A copied span must give the bytes of the same bits written one at a time: at every reading
// offset, behind every number of pending bits, across the accumulator's word boundary and on
// past the end of the data, where the bits are zeros.
TEST(BitWriterTest, CopiedSpansEqualTheirBitsWrittenOneByOne) {
  constexpr size_t kData = 24;
  std::vector<uint8_t> data(kData + kReadPadding);
  for (size_t i = 0; i < kData; ++i) data[i] = static_cast<uint8_t>(i * 73 + 41);
  auto bitAt = [&](size_t bit) {
    return bit < kData * 8 ? (data[bit / 8] >> (7 - bit % 8)) & 1 : 0;
  };
  const int spans[] = {0, 1, 2, 7, 8, 31, 32, 33, 57, 63, 64, 65, 96, 129, 200};
  for (size_t start = 0; start < 24; ++start) {
    for (int pending = 0; pending < 32; pending += 3) {
      for (int span : spans) {
        OutputFile copied, oneByOne;
        copied.CreateTemporary();
        oneByOne.CreateTemporary();
        BitWriter a, b;
        const uint32_t before = 0x5A5A5A5Au;  // its first `pending` bits go first
        a.WriteBits(before, 32, pending, copied);
        b.WriteBits(before, 32, pending, oneByOne);
        BitReader reader;
        reader.StartReading(data.data() + start / 8, static_cast<int>(start % 8),
                            data.data() + kData);
        a.CopyBits(reader, span, copied);
        for (int i = 0; i < span; ++i) b.WriteBits(bitAt(start + i), 1, 1, oneByOne);
        a.FlushBits(copied);
        b.FlushBits(oneByOne);
        EXPECT_EQ(FileBytes(copied), FileBytes(oneByOne))
            << "start " << start << " pending " << pending << " span " << span;
        EXPECT_EQ(reader.bytePos, data.data() + start / 8);  // the reader stays
      }
    }
  }
}

TEST(BitLengthTest, CountsSignificantBits) {
  const std::pair<uint32_t, int> cases[] = {{0, 0}, {1, 1}, {255, 8}, {256, 9}, {1u << 31, 32}};
  for (auto [v, length] : cases) EXPECT_EQ(BitLength(v), length) << v;
}

}  // namespace
}  // namespace reelout
