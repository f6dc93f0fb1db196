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

TEST(BitLengthTest, CountsSignificantBits) {
  const std::pair<uint32_t, int> cases[] = {{0, 0}, {1, 1}, {255, 8}, {256, 9}, {1u << 31, 32}};
  for (auto [v, length] : cases) EXPECT_EQ(BitLength(v), length) << v;
}

}  // namespace
}  // namespace reelout
