// Lost sectors told as the frames they held and the times those frames are shown.

#include "engine/damage_report.h"

#include <gtest/gtest.h>

#include "engine/disc_contents.h"
#include "engine/movie_time.h"

namespace reelout {
namespace {

// Digits are dropped, not rounded: 59.97 gives 0:59.9, where rounding would show a full minute.
// Minutes run on past 59, so an hour reads 60:00.
TEST(MovieTime, LengthsAndInstantsAreCutDown) {
  struct Case {
    double seconds;
    const char* length;
    const char* instant;
  };
  const Case cases[] = {
      {0, "0:00", "0:00.0"},
      {59.97, "0:59", "0:59.9"},
      {60, "1:00", "1:00.0"},
      {83.08, "1:23", "1:23.0"},
      {3599.99, "59:59", "59:59.9"},
      {3600, "60:00", "60:00.0"},
      {2489 / FrameRate(false), "1:23", "1:23.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(LengthText(c.seconds), c.length);
    EXPECT_EQ(InstantText(c.seconds), c.instant);
  }
  EXPECT_DOUBLE_EQ(FrameRate(true), 25.0);
  EXPECT_DOUBLE_EQ(FrameRate(false) * 1001, 30000.0);
}

// Records of 1000, 3096, 100, 100 and 5000 bytes from sector 100 on: the second ends exactly
// where sector 101 ends, the next three begin in 102, the last reaches into 104.
TEST(DamageReport, LostSectorsFallInTheRecordsTheyHold) {
  // The records start at bytes 0, 1000, 4096, 4196 and 4296 and end at 9296. Sector 102 covers
  // bytes 4096 to 6143 and so touches records 2, 3 and 4.
  const FrameIndex index = {1000, 3096, 100, 100, 5000};
  const RecordLayout layout{&index, 100};
  struct Case {
    const char* name;
    uint32_t first, last;
    // Counted from zero with both ends included; empty when no frames can be named. A stretch that
    // starts before the records gives none, even if it runs into them, while one that runs past
    // the end is cut to the last record.
    std::optional<FrameSpan> span;
  };
  const Case cases[] = {
      {"first sector", 100, 100, FrameSpan{0, 1}},
      {"a record ends where its sector ends", 101, 101, FrameSpan{1, 1}},
      {"three records begin in one sector", 102, 102, FrameSpan{2, 4}},
      {"a sector inside one record", 103, 103, FrameSpan{4, 4}},
      {"the last record's tail", 104, 104, FrameSpan{4, 4}},
      {"a stretch over all", 100, 104, FrameSpan{0, 4}},
      {"running on past the records", 103, 200, FrameSpan{4, 4}},
      {"beyond the records", 105, 106, std::nullopt},
      {"the index itself", 99, 101, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<FrameSpan> span = FramesInSectors(layout, c.first, c.last);
    ASSERT_EQ(span.has_value(), c.span.has_value());
    if (!span) continue;
    EXPECT_EQ(span->first, c.span->first);
    EXPECT_EQ(span->last, c.span->last);
  }
  const FrameIndex none;
  EXPECT_FALSE(FramesInSectors({&none, 100}, 100, 100));
}

class CountingDrive : public CDiscDrive {
 public:
  bool IsReady() override { return true; }
  const uint8_t* ReadSector(uint32_t) override { return sector_; }
  const uint8_t* Read32Sectors(uint32_t) override { return sector_; }
  const uint8_t* ReadSectors(uint32_t, uint32_t) override { return sector_; }
  uint32_t GetCapacity() override { return 0; }
  // Opens the inherited counting to the tests, so losses can be set up without a failing read.
  void Lose(uint32_t lba, uint64_t count) { CountUnread(lba, count); }

 private:
  uint8_t sector_[kSectorSize] = {};
};

TEST(DamageReport, TheMessageNamesTheFramesAndTheirTimes) {
  FrameIndex index(3000, 1024);  // two records a sector
  const RecordLayout layout{&index, 10};
  CountingDrive drive;
  // Sectors 1244 to 1246 after the start hold records 2488 to 2493, shown counted from one as 2489
  // to 2494. Their times come from the zero-based numbers: 2488 gives 83.02 seconds and 2493 gives
  // 83.18.
  drive.Lose(10 + 1244, 3);
  EXPECT_EQ(UnreadSectorsMessage(4, drive, layout, FrameRate(false)),
            "Movie 05: 3 sectors could not be read from the disc (LBA 1254, 1255, 1256); frames "
            "2489\u20132494 (1:23.0\u20131:23.1) may be damaged.");
  CountingDrive one;
  // Records 0 and 1 start at 0 and 0.04 seconds, which both read 0:00.0.
  one.Lose(10, 1);
  EXPECT_EQ(UnreadSectorsMessage(0, one, layout, FrameRate(true)),
            "Movie 01: 1 sector could not be read from the disc (LBA 10); frames 1\u20132 "
            "(0:00.0\u20130:00.0) may be damaged.");
  CountingDrive many;
  many.Lose(12, 4);
  // This stretch lies before the records, which start at sector 10, and the message names no
  // frames. Addresses appear in the order of loss, and after five of the seven the list breaks
  // off.
  many.Lose(5, 3);
  EXPECT_EQ(UnreadSectorsMessage(21, many, layout, FrameRate(true)),
            "Movie 22: 7 sectors could not be read from the disc (LBA 12, 13, 14, 15, 5, ...); "
            "its files may be damaged.");
}

}  // namespace
}  // namespace reelout
