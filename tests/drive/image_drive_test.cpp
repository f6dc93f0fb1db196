/*
 * Checks CImageDrive against small disc images whose sectors hold their own number, so a read that
 * lands on the wrong sector shows at once. The pointer reads come first: in range, out of order,
 * past the end, and on a file cut short while open. After them come the reads into a caller's
 * buffer, which must give the same bytes. Loss is judged in two ways: by zeros in the data, and by
 * unreadSectors and firstUnreadLbas. That count is state of the drive, so a test that measures
 * several reads sets it to 0 before each.
 */
#include "drive/image/image_drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::TestImage;

// Gives the LBA a test sector was written for. The word is copied out because a byte pointer need
// not be aligned for a uint32_t. It works from sector 17 on, where the number pattern begins.
uint32_t FirstWord(const uint8_t* sector) {
  uint32_t word;
  std::memcpy(&word, sector, 4);
  return word;
}

TEST(ImageDriveReads, ReadsWithinTheImage) {
  TestImage image("image_reads.iso", 100);
  CImageDrive drive(image.Path());
  EXPECT_TRUE(drive.IsReady());
  EXPECT_EQ(drive.GetCapacity(), 100u);
  EXPECT_EQ(FirstWord(drive.ReadSector(99)), 99u);
  // Each of the three calls ends exactly on the last sector: 68 + 31 = 99 and 90 + 9 = 99.
  EXPECT_EQ(FirstWord(drive.Read32Sectors(68) + 31 * kSectorSize), 99u);
  EXPECT_EQ(FirstWord(drive.ReadSectors(90, 10) + 9 * kSectorSize), 99u);
  EXPECT_EQ(drive.unreadSectors, 0u);
}

TEST(ImageDriveReads, ReadsInAnyOrderGiveTheirOwnSectors) {
  // Runs of sequential reads broken by seeks backwards and forwards, of every size.
  TestImage image("image_order.iso", 130);
  CImageDrive drive(image.Path());
  ASSERT_TRUE(drive.IsReady());
  // 17, 49 and 81 follow on from each other, 20 jumps back, then 52, 53 and 58 each start where
  // the read before stopped. 120 skips forward and ends on the image's last sector, 129. The
  // repeated 30 asks for the same sectors twice, which must not continue from where the first read
  // left off.
  const struct {
    uint32_t lba, count;
  } reads[] = {{17, 32}, {49, 32},  {81, 32}, {20, 32}, {52, 1},  {53, 5},
               {58, 32}, {120, 10}, {18, 1},  {19, 1},  {30, 32}, {30, 32}};
  for (const auto& r : reads) {
    SCOPED_TRACE(::testing::Message() << "LBA " << r.lba << ", " << r.count << " sectors");
    // The count picks the entry point, so all three pointer reads take turns on one drive and one
    // file position.
    const uint8_t* sectors = r.count == 1    ? drive.ReadSector(r.lba)
                             : r.count == 32 ? drive.Read32Sectors(r.lba)
                                             : drive.ReadSectors(r.lba, r.count);
    for (uint32_t i = 0; i < r.count; ++i) {
      const uint8_t* sector = sectors + i * kSectorSize;
      EXPECT_EQ(FirstWord(sector), r.lba + i) << "sector " << i;
      // The last byte is filler, the low byte of the number, and shows that the sector arrived to
      // its end.
      EXPECT_EQ(sector[kSectorSize - 1], (r.lba + i) & 0xFF) << "sector " << i;
    }
  }
  EXPECT_EQ(drive.unreadSectors, 0u);
}

TEST(ImageDriveReads, SectorsBeyondTheEndAreZerosAndCounted) {
  TestImage image("image_end.iso", 100);
  CImageDrive drive(image.Path());
  struct Case {
    const char* name;
    int operation;  // 0 ReadSector, 1 Read32Sectors, 2 ReadSectors
    uint32_t lba, count;
    uint32_t delivered;  // sectors from lba that are data; zeros behind them
    uint64_t unread;
  };
  // 32 sectors from 69 are 69 to 100: 31 exist and LBA 100 is lost. In the last case 0xFFFFFFFF +
  // 2 wraps to 1 in 32 bits, so a range check on that sum would accept it.
  const Case cases[] = {
      {"one sector past the end", 0, 100, 1, 0, 1},
      {"32 sectors overlapping the end", 1, 69, 32, 31, 1},
      {"a few overlapping the end", 2, 95, 6, 5, 1},
      {"LBA near 2^32", 2, 0xFFFFFFFF, 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = [&](uint32_t lba, uint32_t count) {
      switch (c.operation) {
        case 0:
          return drive.ReadSector(lba);
        case 1:
          return drive.Read32Sectors(lba);
        default:
          return drive.ReadSectors(lba, count);
      }
    };
    // Fills the buffer with real sectors first, so that zeros found later were written by the read
    // under test. The pointer also names the buffer that the next read of this kind must return.
    const uint8_t* good = read(20, c.count);
    // Also restarts the list of lost LBAs: the last case expects 0xFFFFFFFF in entry 0, where
    // earlier cases had put 100.
    drive.unreadSectors = 0;
    EXPECT_EQ(read(c.lba, c.count), good);
    if (c.delivered) {
      // Both overlapping cases deliver up to sector 99: 69 + 31 - 1 and 95 + 5 - 1.
      EXPECT_EQ(FirstWord(good + (c.delivered - 1) * kSectorSize), 99u);
    }
    for (uint32_t i = c.delivered; i < c.count; ++i) {
      EXPECT_EQ(std::vector<uint8_t>(good + i * kSectorSize, good + (i + 1) * kSectorSize),
                std::vector<uint8_t>(kSectorSize, 0))
          << "sector " << i;
    }
    EXPECT_EQ(drive.unreadSectors, c.unread);
    EXPECT_EQ(drive.firstUnreadLbas[0], c.lba + c.delivered);
  }
  // More than the buffer holds is not read at all.
  const uint8_t* kept = drive.ReadSectors(20, 2);
  drive.unreadSectors = 0;
  // A request above 32 sectors is refused whole: no part is read, the buffer keeps sectors 20 and
  // 21, and all 40 count as unread.
  EXPECT_EQ(drive.ReadSectors(0, 40), kept);
  EXPECT_EQ(FirstWord(kept), 20u);
  EXPECT_EQ(drive.unreadSectors, 40u);
}

TEST(ImageDriveReads, AnImageThatShrinksWhileReadGivesZerosAndCountsThem) {
  TestImage image("image_shrinks.iso", 100);
  CImageDrive drive(image.Path());
  ASSERT_TRUE(drive.IsReady());
  EXPECT_EQ(FirstWord(drive.Read32Sectors(40)), 40u);
  // Leaves sectors 0 to 49 while the drive has the file open. The second read from 40 then finds
  // 10 sectors and has to zero the other 22, where the first read's data still lies.
  std::filesystem::resize_file(image.Path(), 50 * kSectorSize);
  const uint8_t* sectors = drive.Read32Sectors(40);
  EXPECT_EQ(FirstWord(sectors + 9 * kSectorSize), 49u);
  // The earlier read's data is not served again.
  EXPECT_EQ(std::vector<uint8_t>(sectors + 10 * kSectorSize, sectors + 32 * kSectorSize),
            std::vector<uint8_t>(22 * kSectorSize, 0));
  EXPECT_EQ(drive.unreadSectors, 22u);
  EXPECT_EQ(drive.firstUnreadLbas[0], 50u);
  EXPECT_EQ(drive.firstUnreadLbas[4], 54u);
}

TEST(ImageDriveReadsInto, TheCallersBufferGetsThePointerReadsBytes) {
  TestImage image("image_into.iso", 100);
  CImageDrive drive(image.Path());
  ASSERT_TRUE(drive.IsReady());
  // Three pointers into the drive's own buffers, held across the loop below and looked at again at
  // the end.
  const uint8_t* sector = drive.ReadSector(30);
  const uint8_t* few = drive.ReadSectors(25, 2);
  const uint8_t* many = drive.Read32Sectors(40);
  struct Case {
    uint32_t lba, count;
    uint64_t unread;
  };
  // Covers reads inside the image, across its end (90 + 20 leaves 10 sectors, 69 + 32 leaves one)
  // and wholly behind it.
  const Case cases[] = {{17, 32, 0},  {49, 32, 0}, {5, 31, 0}, {60, 1, 0},
                        {90, 20, 10}, {69, 32, 1}, {100, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "LBA " << c.lba << ", " << c.count << " sectors");
    // The filler is neither zero nor the expected data, so a missing sector that the drive failed
    // to zero would show.
    std::vector<uint8_t> into(c.count * kSectorSize, 0xEE);
    drive.unreadSectors = 0;
    EXPECT_EQ(drive.ReadSectorsInto(into.data(), c.lba, c.count), into.data());
    EXPECT_EQ(drive.unreadSectors, c.unread);
    // The expected bytes come from a second drive, because a pointer read on the first would
    // overwrite the buffers checked after the loop.
    CImageDrive other(image.Path());
    const uint8_t* expected =
        c.count == 32 ? other.Read32Sectors(c.lba) : other.ReadSectors(c.lba, c.count);
    EXPECT_EQ(into, std::vector<uint8_t>(expected, expected + into.size()));
  }
  // The drive's own buffers were not used: what the pointer reads returned is still there.
  EXPECT_EQ(FirstWord(sector), 30u);
  EXPECT_EQ(FirstWord(few + kSectorSize), 26u);
  EXPECT_EQ(FirstWord(many + 31 * kSectorSize), 71u);
}

// Counts the 32-sector reads and loses the third sector of each, as a drive built on the
// image drive may: reads into a caller's buffer pass through it all the same.
class LosingDrive : public CImageDrive {
 public:
  using CImageDrive::CImageDrive;
  // With lose unset, the base class's pointer passes through untouched. Otherwise the sectors are
  // copied first, so the loss is made in this object's array and not in the memory the base class
  // read into.
  const uint8_t* Read32Sectors(uint32_t lba) override {
    ++reads;
    const uint8_t* sectors = CImageDrive::Read32Sectors(lba);
    if (!lose) return sectors;
    std::memcpy(own, sectors, sizeof own);
    std::memset(own + 2 * kSectorSize, 0, kSectorSize);
    return own;
  }
  int reads = 0;
  bool lose = false;
  uint8_t own[32 * kSectorSize] = {};
};

TEST(ImageDriveReadsInto, ADriveBuiltOnItReshapesTheseReadsToo) {
  TestImage image("image_into_reshaped.iso", 100);
  LosingDrive drive(image.Path());
  ASSERT_TRUE(drive.IsReady());
  std::vector<uint8_t> into(32 * kSectorSize);
  EXPECT_EQ(drive.ReadSectorsInto(into.data(), 20, 32), into.data());
  EXPECT_EQ(FirstWord(into.data() + 2 * kSectorSize), 22u);
  drive.lose = true;
  // ReadSectorsInto hands on the pointer the override returned, here the drive's own array. A
  // caller must therefore use the returned pointer and not assume that its buffer was filled.
  const uint8_t* sectors = drive.ReadSectorsInto(into.data(), 50, 32);
  EXPECT_EQ(sectors, drive.own);
  EXPECT_EQ(FirstWord(sectors + kSectorSize), 51u);
  // The third sector would be 52; the zero shows that the override's change reached the caller.
  EXPECT_EQ(FirstWord(sectors + 2 * kSectorSize), 0u);
  EXPECT_EQ(drive.reads, 2);
}

TEST(ImageDriveReadsInto, AnImageThatDoesNotOpenLeavesTheCallersBufferAndCounts) {
  CImageDrive drive("no such image");
  std::vector<uint8_t> into(32 * kSectorSize, 0xEE);
  // Nothing can be read, so all 32 sectors count as lost from LBA 20 on.
  const uint8_t* sectors = drive.ReadSectorsInto(into.data(), 20, 32);
  // The drive's own buffer, as the pointer read leaves it: zeros before any read.
  EXPECT_NE(sectors, into.data());
  EXPECT_EQ(std::vector<uint8_t>(sectors, sectors + into.size()),
            std::vector<uint8_t>(into.size(), 0));
  EXPECT_EQ(into, std::vector<uint8_t>(into.size(), 0xEE));
  EXPECT_EQ(drive.unreadSectors, 32u);
  EXPECT_EQ(drive.firstUnreadLbas[0], 20u);
}

}  // namespace
}  // namespace reelout
