#include "engine/movie_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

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

// A movie whose index says how far its records go: the reader thread fetches exactly the
// blocks the plain read-ahead would, in the same order, and ReadBytes gives the same bytes.
struct IndexedMovie {
  IndexedMovie(uint32_t capacity, FrameIndex recordSizes)
      : drive(capacity), sizes(std::move(recordSizes)) {
    drive.Put(kStart, mkdisc::BuildIndexSectors(sizes));
    stream.StartMovie(drive, kStart, capacity, &stop);
    FrameIndex index;
    EXPECT_EQ(stream.ReadFrameIndex(index), IndexStatus::kComplete);
  }
  // Reads records [from, to) and checks every byte.
  void ReadRecords(size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      std::vector<uint8_t> record(sizes[k]);
      stream.ReadBytes(record.data(), sizes[k]);
      ExpectPattern(record, address);
      address += sizes[k];
    }
  }
  FakeDrive drive;
  FrameIndex sizes;
  StopFlag stop;
  MovieStream stream;
  uint64_t address = kRecords;
};

std::vector<std::pair<uint32_t, uint32_t>> Reads(const FakeDrive& drive) {
  std::vector<std::pair<uint32_t, uint32_t>> reads;
  for (const auto& read : drive.reads) reads.emplace_back(read.lba, read.count);
  return reads;
}

TEST(ReadAhead, FetchesExactlyTheBlocksOfThePlainReadAhead) {
  // Ten sectors after three full blocks the disc ends; the second record ends exactly at the
  // first block's edge, the third is larger than a block.
  const uint32_t capacity = kStart + 1 + 3 * 32 + 10;
  IndexedMovie movie(capacity, {1000, 64536, 70000, 60000, 20000});
  movie.ReadRecords(0, 5);
  movie.stream.StopReading();
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {kStart, 1}, {kStart + 1, 32}, {kStart + 33, 32}, {kStart + 65, 32}, {kStart + 97, 10}};
  EXPECT_EQ(Reads(movie.drive), expected);
  EXPECT_EQ(movie.stream.currentSector, capacity);
  EXPECT_EQ(movie.stream.BytesLeftOnDisc(), capacity * uint64_t{kSectorSize} - movie.address);
}

TEST(ReadAhead, StaysWithinItsBlocksAndGoesOnAfterAStop) {
  FrameIndex sizes(120, 30000);  // 55 blocks
  IndexedMovie movie(100000, sizes);
  movie.ReadRecords(0, 1);
  movie.stream.StopReading();
  // The index sector, and no more blocks than the read-ahead holds.
  EXPECT_LE(movie.drive.reads.size(), 1 + kReadAheadBlocks);
  // Stopped, the stream reads what is still needed itself, block by block as before.
  movie.ReadRecords(1, sizes.size());
  EXPECT_EQ(movie.drive.reads.size(), 1 + 1 + 120 * 30000 / kReadAheadBytes);
  EXPECT_EQ(movie.drive.reads.back().lba, kStart + 1 + 32 * (120 * 30000 / kReadAheadBytes));
}

TEST(ReadAhead, AnAbortStopsItBeforeItReads) {
  FrameIndex sizes(100, 30000);
  IndexedMovie movie(100000, sizes);
  movie.stop.Request();
  movie.ReadRecords(0, 3);  // what is still asked for is read all the same
  EXPECT_EQ(movie.drive.reads.size(), 1u + 2u);
}

TEST(ReadAhead, ADriveGetsTheReaderThreadAndAnImageFileReadsInTheCaller) {
  struct Case {
    bool imageFile;
    std::optional<bool> readAhead;
    bool readerThread;  // the records' blocks are read by a thread of the stream's own
  };
  const Case cases[] = {{false, std::nullopt, true},
                        {true, std::nullopt, false},
                        {true, true, true},
                        {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.imageFile ? "image file" : "drive") << ", read-ahead "
                                      << (c.readAhead ? (*c.readAhead ? "on" : "off") : "unset"));
    IndexedMovie movie(100000, FrameIndex(8, 30000));
    movie.drive.imageFile = c.imageFile;
    movie.stream.readAhead = c.readAhead;
    movie.ReadRecords(0, 8);
    movie.stream.StopReading();
    ASSERT_GE(movie.drive.reads.size(), 2u);
    // The index is the caller's read either way.
    EXPECT_EQ(movie.drive.reads[0].thread, std::this_thread::get_id());
    for (size_t i = 1; i < movie.drive.reads.size(); ++i) {
      EXPECT_EQ(movie.drive.reads[i].thread != std::this_thread::get_id(), c.readerThread) << i;
    }
  }
}

TEST(ReadAhead, ADriveThatReadsIntoTheBlockGivesTheBytesOfOneThatCopies) {
  // Near the disc's end, with a last record that runs past it into the bytes a short refill
  // keeps from the block before, with the reader thread and without.
  const uint32_t capacity = kStart + 1 + 3 * 32 + 10;
  const FrameIndex sizes = {1000, 64536, 70000, 60000, 20000, 30000};
  for (bool readAhead : {true, false}) {
    SCOPED_TRACE(readAhead ? "reader thread" : "no reader thread");
    std::vector<std::vector<uint8_t>> records[2];
    std::vector<std::pair<uint32_t, uint32_t>> reads[2];
    for (int inPlace = 0; inPlace < 2; ++inPlace) {
      IndexedMovie movie(capacity, sizes);
      movie.drive.readsInPlace = inPlace == 1;
      movie.stream.readAhead = readAhead;
      for (uint32_t size : sizes) {
        records[inPlace].emplace_back(size);
        movie.stream.ReadBytes(records[inPlace].back().data(), size);
      }
      movie.stream.StopReading();
      reads[inPlace] = Reads(movie.drive);
    }
    EXPECT_EQ(reads[1], reads[0]);
    for (size_t k = 0; k < sizes.size(); ++k) EXPECT_EQ(records[1][k], records[0][k]) << k;
  }
}

// Fails the 32 sectors at one LBA, counting them as every drive does.
class FailingDrive : public FakeDrive {
 public:
  FailingDrive(uint32_t capacity, uint32_t badLba) : FakeDrive(capacity), badLba_(badLba) {}
  const uint8_t* Read32Sectors(uint32_t lba) override {
    const uint8_t* data = FakeDrive::Read32Sectors(lba);
    if (lba == badLba_) CountUnread(lba, kReadAheadSectors);
    return data;
  }

 private:
  uint32_t badLba_;
};

TEST(ReadAhead, AFailedReadIsCountedForTheMovie) {
  FailingDrive drive(100000, kStart + 1 + 64);
  FrameIndex sizes(20, 30000);
  drive.Put(kStart, mkdisc::BuildIndexSectors(sizes));
  MovieStream stream;
  stream.StartMovie(drive, kStart, 100000);
  FrameIndex index;
  stream.ReadFrameIndex(index);
  std::vector<uint8_t> record(30000);
  for (uint32_t size : sizes) stream.ReadBytes(record.data(), size);
  stream.StopReading();
  EXPECT_EQ(drive.unreadSectors, 32u);
  EXPECT_EQ(drive.firstUnreadLbas[0], kStart + 1 + 64);
}

}  // namespace
}  // namespace reelout
