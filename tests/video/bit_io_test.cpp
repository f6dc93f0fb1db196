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
  EXPECT_EQ(reader.Position(), 4u);

  reader.StartReading(data, 6, data + 4);
  reader.SkipBits(19);
  EXPECT_EQ(reader.Position(), 25u);
  EXPECT_EQ(reader.ReadBits(0), 0u);
  EXPECT_EQ(reader.Position(), 25u);
}

TEST(BitReaderTest, ReadsZerosFromTheEndOfItsDataOn) {
  const uint8_t data[2 + kReadPadding] = {0xFF, 0xFF};
  BitReader reader;
  reader.StartReading(data, 0, data + 2);
  reader.SkipBits(15);
  EXPECT_FALSE(reader.AtLimit());
  EXPECT_EQ(reader.PeekBits(25), 1u << 24);
  reader.SkipBits(1);
  EXPECT_TRUE(reader.AtLimit());
  for (int i = 0; i < 100; ++i) reader.SkipBits(56);  // far beyond the padding
  EXPECT_EQ(reader.PeekBits(32), 0u);
  EXPECT_EQ(reader.BitsAt(reader.Position()), 0u);
  EXPECT_EQ(reader.BitsAt(9), uint64_t{0x7F} << 57);
}

// The register must give the bits of the data, whatever the starting offset and the mix of
// skips and peeks: checked against the data read one bit at a time.
TEST(BitReaderTest, PeeksAfterAnySkipsGiveTheDataBits) {
  constexpr size_t kData = 64;
  std::vector<uint8_t> data(kData + kReadPadding);
  for (size_t i = 0; i < kData; ++i) data[i] = static_cast<uint8_t>(i * 151 + 29);
  auto bitsAt = [&](size_t bit, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) {
      v = v << 1 | (bit < kData * 8 ? (data[bit / 8] >> (7 - bit % 8)) & 1 : 0);
    }
    return v;
  };
  for (int offset = 0; offset < 8; ++offset) {
    BitReader reader;
    reader.StartReading(data.data(), offset, data.data() + kData);
    size_t position = static_cast<size_t>(offset);
    for (int step = 0; position < kData * 8 + 80; ++step) {
      int skip = (step * 37 + offset) % 57;
      for (int n : {1, 24, 32}) {
        ASSERT_EQ(reader.PeekBits(n), bitsAt(position, n)) << offset << " " << position << " " << n;
      }
      ASSERT_EQ(reader.BitsAt(position) >> 7, bitsAt(position, 57));
      reader.SkipBits(skip);
      position += static_cast<size_t>(skip);
      ASSERT_EQ(reader.Position(), position);
    }
  }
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
    BitWriter writer(file);
    for (auto [value, width] : c.fields) writer.Put(value, width);
    writer.FlushBits();
    EXPECT_EQ(FileBytes(file), c.flushed) << c.name;
  }
}

TEST(BitWriterTest, PartialWritesTakeTheMostSignificantBits) {
  OutputFile file;
  file.CreateTemporary();
  BitWriter writer(file);
  writer.WriteBits(0b10100000000, 11, 3);  // '101'
  writer.WriteBits(0, 7, 0);               // nothing
  writer.WriteBits(0b11111, 5, 5);
  const uint8_t start[] = {0x00, 0x00, 0x01};
  writer.WriteBytes(start);  // goes out after the whole byte before it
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
        BitWriter a(copied), b(oneByOne);
        const uint32_t before = 0x5A5A5A5Au;  // its first `pending` bits go first
        a.WriteBits(before, 32, pending);
        b.WriteBits(before, 32, pending);
        BitReader reader;
        reader.StartReading(data.data(), 0, data.data() + kData);
        a.CopyBits(reader, start, span);
        for (int i = 0; i < span; ++i) b.Put(bitAt(start + i), 1);
        a.FlushBits();
        b.FlushBits();
        EXPECT_EQ(FileBytes(copied), FileBytes(oneByOne))
            << "start " << start << " pending " << pending << " span " << span;
      }
    }
  }
}

// Where the file's buffer (64 KiB) has no room for a copy's whole words, the copy goes 32 bits
// at a time and the buffer is written out between them: the bytes are still those of the bits
// written one at a time.
TEST(BitWriterTest, CopiedSpansAtTheEndOfTheFilesBufferKeepTheirBytes) {
  constexpr size_t kBuffer = size_t{1} << 16;
  std::vector<uint8_t> data(40 + kReadPadding);
  for (size_t i = 0; i < 40; ++i) data[i] = static_cast<uint8_t>(i * 89 + 7);
  std::vector<uint8_t> filler(kBuffer, 0x33);
  for (size_t room = 0; room <= 36; room += 3) {
    OutputFile copied, oneByOne;
    copied.CreateTemporary();
    oneByOne.CreateTemporary();
    BitWriter a(copied), b(oneByOne);
    for (BitWriter* w : {&a, &b}) {
      w->WriteBytes(filler.data(), kBuffer - room);
      w->WriteBits(0b101, 3, 3);
    }
    BitReader reader;
    reader.StartReading(data.data(), 0, data.data() + 40);
    a.CopyBits(reader, 5, 300);
    for (size_t i = 5; i < 305; ++i) b.Put((data[i / 8] >> (7 - i % 8)) & 1, 1);
    a.FlushBits();
    b.FlushBits();
    EXPECT_EQ(FileBytes(copied), FileBytes(oneByOne)) << "room " << room;
  }
}

TEST(BitLengthTest, CountsSignificantBits) {
  const std::pair<uint32_t, int> cases[] = {{0, 0}, {1, 1}, {255, 8}, {256, 9}, {1u << 31, 32}};
  for (auto [v, length] : cases) EXPECT_EQ(BitLength(v), length) << v;
}

}  // namespace
}  // namespace reelout
