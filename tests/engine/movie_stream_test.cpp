#include "engine/movie_stream.h"

#include <gtest/gtest.h>

#include "tests/engine/fake_drive.h"
#include "tools/mkdisc/disc_image.h"

namespace reelout {
namespace {

using testing::FakeDrive;
using testing::PatternByte;

constexpr uint32_t kStart = 100;

TEST(FrameIndex, LengthsAndWhereTheRecordsBegin) {
  struct Case {
    size_t records;
    uint32_t indexSectors;
  };
  // 479 sizes and the zero fill the start sector; the 480th size pushes the zero into the next.
  const Case cases[] = {{0, 1}, {1, 1}, {479, 1}, {480, 2}, {991, 2}, {992, 3}, {5000, 10}};
  for (const Case& c : cases) {
    FakeDrive drive(100000);
    std::vector<uint32_t> sizes(c.records);
    for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = static_cast<uint32_t>(i + 1);
    drive.Put(kStart, mkdisc::BuildIndexSectors(sizes));
    MovieStream stream;
    stream.StartMovie(drive, kStart, 100000);
    FrameIndex index;
    EXPECT_EQ(stream.ReadFrameIndex(index), IndexStatus::kComplete);
    EXPECT_EQ(index, sizes) << c.records;
    EXPECT_EQ(stream.currentSector, kStart + c.indexSectors) << c.records;
    EXPECT_FALSE(stream.bufferFilled);
    EXPECT_EQ(drive.reads.size(), c.indexSectors);
  }
}

TEST(FrameIndex, StopsAtTheDiscEndAndAtItsLengthLimit) {
  // A pattern disc has no zero size anywhere: the index never ends by itself.
  FakeDrive shortDisc(kStart + 5);
  MovieStream stream;
  stream.StartMovie(shortDisc, kStart, kStart + 5);
  FrameIndex index;
  EXPECT_EQ(stream.ReadFrameIndex(index), IndexStatus::kDiscEnd);
  EXPECT_EQ(shortDisc.reads.size(), 5u);

  FakeDrive longDisc(2000000);
  stream.StartMovie(longDisc, kStart, 2000000);
  index.clear();
  EXPECT_EQ(stream.ReadFrameIndex(index), IndexStatus::kTooLong);
  EXPECT_EQ(longDisc.reads.size(), kMaxIndexSectors);
}

// A stream positioned at the records of a movie whose index is one sector long.
struct RecordStream {
  explicit RecordStream(uint32_t capacity) : drive(capacity) {
    drive.Put(kStart, mkdisc::BuildIndexSectors({1}));
    stream.StartMovie(drive, kStart, capacity);
    stream.ReadFrameIndex(index);
    drive.reads.clear();
  }
  std::vector<uint8_t> Read(uint32_t n) {
    std::vector<uint8_t> bytes(n);
    stream.ReadBytes(bytes.data(), n);
    return bytes;
  }
  FakeDrive drive;
  MovieStream stream;
  FrameIndex index;
};

void ExpectPattern(const std::vector<uint8_t>& bytes, uint64_t address) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], PatternByte(address + i)) << "byte " << i;
  }
}

constexpr uint64_t kRecords = uint64_t{kStart + 1} * kSectorSize;

TEST(ReadBytes, CrossingAndEndingAtTheBufferEdge) {
  RecordStream s(100000);
  ExpectPattern(s.Read(65000), kRecords);
  ExpectPattern(s.Read(1000), kRecords + 65000);  // 536 from this buffer, 464 from the next
  EXPECT_EQ(s.stream.position, 464u);
  ASSERT_EQ(s.drive.reads.size(), 2u);
  EXPECT_EQ(s.drive.reads[1].lba, kStart + 1 + 32);

  // Ending exactly at the edge refills at once; the next read starts in the new buffer.
  ExpectPattern(s.Read(65536 - 464), kRecords + 66000);
  EXPECT_EQ(s.stream.position, 0u);
  EXPECT_EQ(s.drive.reads.size(), 3u);
  ExpectPattern(s.Read(10), kRecords + 2 * 65536);
  EXPECT_EQ(s.drive.reads.size(), 3u);
}

TEST(ReadBytes, ARecordLargerThanTheBuffer) {
  RecordStream s(100000);
  ExpectPattern(s.Read(100), kRecords);
  ExpectPattern(s.Read(200000), kRecords + 100);  // across three refills
  EXPECT_EQ(s.drive.reads.size(), 4u);
  EXPECT_EQ(s.stream.position, (100u + 200000u) % 65536u);
  ExpectPattern(s.Read(5), kRecords + 200100);
}

TEST(ReadBytes, ShortRefillNearTheDiscEnd) {
  // The records start 20 + 32 sectors before the end: the first refill reads 20 sectors.
  const uint32_t capacity = kStart + 1 + 32 + 20;
  RecordStream s(capacity);
  ExpectPattern(s.Read(65536), kRecords);
  ASSERT_EQ(s.drive.reads.size(), 2u);
  EXPECT_EQ(s.drive.reads[1].lba, kStart + 1 + 32);
  EXPECT_EQ(s.drive.reads[1].count, 20u);
  EXPECT_EQ(s.stream.currentSector, capacity);
  EXPECT_EQ(s.stream.BytesLeftOnDisc(), 20u * kSectorSize);
  ExpectPattern(s.Read(20 * kSectorSize - 1), kRecords + 65536);
  EXPECT_EQ(s.stream.BytesLeftOnDisc(), 1u);
  // Past the disc's end the buffer holds stale bytes; reaching its end refills with no sector.
  s.Read(1 + 65536 - 20 * kSectorSize);
  EXPECT_EQ(s.stream.BytesLeftOnDisc(), 0u);
  EXPECT_EQ(s.drive.reads.size(), 3u);
  EXPECT_EQ(s.drive.reads.back().count, 0u);
}

}  // namespace
}  // namespace reelout
