#include "drive/image/image_drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::TestImage;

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
  EXPECT_EQ(FirstWord(drive.Read32Sectors(68) + 31 * kSectorSize), 99u);
  EXPECT_EQ(FirstWord(drive.ReadSectors(90, 10) + 9 * kSectorSize), 99u);
  EXPECT_EQ(drive.unreadSectors, 0u);
}

TEST(ImageDriveReads, ReadsBeyondTheEndLeaveTheBufferAndCountTheSectors) {
  TestImage image("image_end.iso", 100);
  CImageDrive drive(image.Path());
  struct Case {
    const char* name;
    int operation;  // 0 ReadSector, 1 Read32Sectors, 2 ReadSectors
    uint32_t lba, count;
    uint64_t unread;
  };
  const Case cases[] = {
      {"one sector past the end", 0, 100, 1, 1},  {"32 sectors overlapping the end", 1, 69, 32, 32},
      {"a few overlapping the end", 2, 95, 6, 6}, {"LBA near 2^32", 2, 0xFFFFFFFF, 2, 2},
      {"count beyond the buffer", 2, 0, 40, 40},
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
    const uint8_t* good = read(20, c.count > 32 ? 2 : c.count);
    std::vector<uint8_t> kept(good, good + kSectorSize);
    drive.unreadSectors = 0;
    EXPECT_EQ(read(c.lba, c.count), good);
    EXPECT_EQ(std::memcmp(good, kept.data(), kept.size()), 0);
    EXPECT_EQ(drive.unreadSectors, c.unread);
  }
}

}  // namespace
}  // namespace reelout
