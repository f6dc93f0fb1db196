/*
 * Checks the drive's command layer against a fake device: readiness, buffering, retries, lost
 * sectors, eject, capacity and volume identifier. Tests set faults on the fake, call the drive,
 * and compare the returned buffer, the drive's counters of unread sectors and the number of
 * commands. `device.commands` holds what reached the device, while `Fake().sent` also holds what
 * the transport turned away. Sector contents follow TestImage's pattern, so a sector's first word
 * tells which one was read.
 */
#include "drive/scsi_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "tests/drive/fake_scsi_device.h"
#include "tests/drive/fake_scsi_transport.h"

namespace reelout {
namespace {

using testing::DirectDrive;
using testing::FakeScsiDevice;
using testing::TestImage;

uint32_t FirstWord(const uint8_t* sector) {
  uint32_t word;
  std::memcpy(&word, sector, 4);
  return word;
}

// The order of the members matters: the device opens the image's file and the drive keeps a
// pointer to the device. Tests that assign a fresh FakeScsiDevice to `device` reset its faults and
// its command record, while its address, and so the drive's pointer, stays the same.
class ScsiDriveTest : public ::testing::Test {
 protected:
  TestImage image{"scsi_drive.iso", 200};
  FakeScsiDevice device{image.Path()};
  DirectDrive drive{&device};
};

TEST_F(ScsiDriveTest, IsReadyAsksTwiceAndStopsAtTheFirstFailure) {
  struct Case {
    const char* name;
    bool ready, connected, neverAnswers;
    bool result;
    size_t commands;
  };
  // Only a failure reported by the device counts as not ready. A command without an answer passes,
  // so both tests are sent and the result is true.
  const Case cases[] = {
      {"disc ready", true, true, false, true, 2},
      {"first test fails", false, true, false, false, 1},
      {"no device: not a failure", true, false, false, true, 2},
      {"timed out: not a failure", true, true, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.ready = c.ready;
    device.neverAnswers = c.neverAnswers;
    drive.Fake().connected = c.connected;
    drive.Fake().sent.clear();
    EXPECT_EQ(drive.IsReady(), c.result);
    // Counts what the transport was handed, because with `connected` false nothing arrives in
    // `device.commands`.
    ASSERT_EQ(drive.Fake().sent.size(), c.commands);
    for (const auto& s : drive.Fake().sent) EXPECT_EQ(s.timeout, 2u);
  }
}

TEST_F(ScsiDriveTest, ReadsGoThroughAlignedBuffersOfTheirOwn) {
  const uint8_t* one = drive.ReadSector(100);
  EXPECT_EQ(FirstWord(one), 100u);
  const uint8_t* many = drive.Read32Sectors(40);
  EXPECT_EQ(FirstWord(many), 40u);
  EXPECT_EQ(FirstWord(many + 31 * kSectorSize), 71u);
  // Ends at sector 198, inside the 200-sector image, and so takes a single command of 31 * 2048 =
  // 63488 bytes.
  const uint8_t* few = drive.ReadSectors(168, 31);
  EXPECT_EQ(FirstWord(few + 30 * kSectorSize), 198u);
  // The other two reads left the one sector alone, and every call returns the same address.
  EXPECT_EQ(FirstWord(one), 100u);
  EXPECT_EQ(drive.ReadSector(101), one);
  for (const uint8_t* p : {one, many, few}) EXPECT_TRUE(testing::IsAligned16(p));
  for (const auto& s : drive.Fake().sent) {
    EXPECT_TRUE(s.aligned);
    EXPECT_EQ(s.timeout, 5u);
  }
  ASSERT_EQ(drive.Fake().sent.size(), 4u);
  EXPECT_EQ(drive.Fake().sent[0].length, 2048u);
  EXPECT_EQ(drive.Fake().sent[1].length, 65536u);
  EXPECT_EQ(drive.Fake().sent[2].length, 63488u);
  EXPECT_EQ(drive.unreadSectors, 0u);
}

TEST_F(ScsiDriveTest, SectorsNotDeliveredAreZerosAndCounted) {
  struct Case {
    const char* name;
    uint32_t lba, count;
    int shortReads;  // reads that deliver less than a sector with good status
    bool connected;
    bool zeros;  // the buffer holds zeros (else: as it was)
    uint64_t unread;
    uint32_t firstUnread;
  };
  // Two outcomes are told apart: a device that was asked and failed leaves zeros, while a read
  // that never reaches a device leaves the buffer as it was. A count of 33 is refused whole and
  // counted as 33 unread; 256 has low 8 bits of 0 and asks for nothing.
  const Case cases[] = {
      {"device error", 20, 1, 0, true, true, 1, 20},
      {"short transfer", 20, 32, 1000, true, true, 32, 20},
      {"no device: nothing sent", 20, 4, 0, false, false, 4, 20},
      {"more than 32 sectors", 20, 33, 0, true, false, 33, 20},
      {"count 0 transfers nothing", 20, 0, 0, true, false, 0, 0},
      {"only the low 8 bits count", 20, 256, 0, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts known data into the buffer while the device still works, so that "as it was" can be
    // compared afterwards.
    const uint8_t* before = drive.ReadSectors(50, 2);
    std::vector<uint8_t> kept(before, before + 2 * kSectorSize);
    if (c.shortReads) {
      device.shortReads = c.shortReads;
      // One byte less than a sector: no read ever completes one, so all 32 sectors end up lost
      // although each status is good.
      device.shortReadBytes = kSectorSize - 1;
    } else if (c.count == 1) {
      device.badSectors = {c.lba};
    }
    drive.Fake().connected = c.connected;
    drive.unreadSectors = 0;
    const uint8_t* after = drive.ReadSectors(c.lba, c.count);
    EXPECT_EQ(after, before);
    if (c.zeros) {
      EXPECT_EQ(std::vector<uint8_t>(after, after + c.count * kSectorSize),
                std::vector<uint8_t>(c.count * kSectorSize, 0));
    } else {
      EXPECT_EQ(std::memcmp(after, kept.data(), kept.size()), 0);
    }
    EXPECT_EQ(drive.unreadSectors, c.unread);
    if (c.unread) {
      EXPECT_EQ(drive.firstUnreadLbas[0], c.firstUnread);
    }
    // Clears the faults at the end of the round, because the next one starts with a read that has
    // to succeed.
    device = FakeScsiDevice(image.Path());
    drive.Fake().connected = true;
  }
}

TEST_F(ScsiDriveTest, FailedReadsAreAskedAgainThenReadSectorBySector) {
  struct Case {
    const char* name;
    std::set<uint32_t> bad;
    std::map<uint32_t, int> flaky;
    int shortReads;
    int failSenseKey;  // every READ(10) fails with this key (-1: none)
    uint32_t lba, count;
    std::vector<uint32_t> lost;
    size_t commands;
  };
  // With three attempts, a range that keeps failing costs 3 commands; then each sector is read
  // alone, 1 command if it is good and 3 if it is bad. One bad sector in 32 gives 3 + 31 + 3 = 37.
  // Sector 60 with 6 failures uses up three in the range reads and three alone, so it is lost just
  // before it would have worked. An illegal request is not repeated: 1 for the range from 195 and
  // 1 for each of its 10 sectors make 11.
  const Case cases[] = {
      {"a sector that fails once", {}, {{45, 1}}, 0, -1, 40, 32, {}, 2},
      {"a short transfer", {}, {}, 1, -1, 40, 32, {}, 2},
      {"one sector that always fails", {52}, {}, 0, -1, 40, 32, {52}, 3 + 31 + 3},
      {"two that always fail", {41, 70}, {}, 0, -1, 40, 32, {41, 70}, 3 + 30 + 6},
      {"fails three more times when alone", {}, {{60, 6}}, 0, -1, 40, 32, {60}, 37},
      {"beyond the end: not asked again", {}, {}, 0, -1, 195, 10, {200, 201, 202, 203, 204}, 11},
      {"illegal request: one command", {}, {}, 0, 0x5, 30, 1, {30}, 1},
      {"unit attention: asked again", {}, {}, 0, 0x6, 30, 1, {30}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device = FakeScsiDevice(image.Path());
    device.badSectors = c.bad;
    device.flakySectors = c.flaky;
    device.shortReads = c.shortReads;
    device.shortReadBytes = 5 * kSectorSize;
    // The opcode is 0x28, so each read fails with the chosen key; the key decides whether the
    // drive asks again.
    if (c.failSenseKey >= 0) {
      device.failOpcode = 0x28;
      device.failSenseKey = static_cast<uint8_t>(c.failSenseKey);
    }
    drive.unreadSectors = 0;
    const uint8_t* sectors =
        c.count == 1 ? drive.ReadSector(c.lba) : drive.ReadSectors(c.lba, c.count);
    EXPECT_EQ(device.commands.size(), c.commands);
    // Has to stop the test on a mismatch, since the loop below indexes the recorded LBAs by the
    // expected list. Its longest case has five, as many as the drive keeps.
    ASSERT_EQ(drive.unreadSectors, c.lost.size());
    for (size_t i = 0; i < c.lost.size(); ++i) EXPECT_EQ(drive.firstUnreadLbas[i], c.lost[i]);
    for (uint32_t i = 0; i < c.count; ++i) {
      uint32_t lba = c.lba + i;
      bool lost = std::find(c.lost.begin(), c.lost.end(), lba) != c.lost.end();
      const uint8_t* sector = sectors + i * kSectorSize;
      // The first word and the last byte are both checked, so a sector that is only partly filled
      // or partly cleared is noticed.
      EXPECT_EQ(FirstWord(sector), lost ? 0u : lba) << lba;
      EXPECT_EQ(sector[kSectorSize - 1], lost ? 0 : lba & 0xFF) << lba;
    }
  }
}

// A range is asked for as often as the attempts say, then each sector still missing as often.
TEST_F(ScsiDriveTest, ReadAttemptsAreTheUsersToChoose) {
  for (int attempts : {1, 3, 5}) {
    SCOPED_TRACE(attempts);
    device = FakeScsiDevice(image.Path());
    device.badSectors = {52, 60};
    drive.SetReadAttempts(attempts);
    drive.unreadSectors = 0;
    drive.ReadSectors(40, 32);
    // The other 30 sectors succeed on their first single read whatever the setting: 1 + 30 + 2 =
    // 33 commands for one attempt, 3 + 30 + 6 = 39 for three, 5 + 30 + 10 = 45 for five.
    EXPECT_EQ(device.commands.size(), static_cast<size_t>(attempts + 30 + 2 * attempts));
    EXPECT_EQ(drive.unreadSectors, 2u);
    EXPECT_EQ(drive.firstUnreadLbas[0], 52u);
    EXPECT_EQ(drive.lastUnreadLba, 60u);
  }
}

// The tray's lock, which an open device file may hold, is let go of first; the device's answer
// to the eject decides.
TEST_F(ScsiDriveTest, EjectUnlocksThenEjects) {
  struct Case {
    const char* name;
    int failOpcode;
    bool result;
  };
  // A refused unlock must not keep the eject from being sent, which is why two commands are
  // expected in each case.
  const Case cases[] = {
      {"ejected", -1, true},
      {"the unlock refused", 0x1E, true},
      {"the eject refused", 0x1B, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device = FakeScsiDevice(image.Path());
    device.failOpcode = c.failOpcode;
    drive.Fake().sent.clear();
    EXPECT_EQ(drive.Eject(), c.result);
    EXPECT_EQ(device.ejected, c.result);
    ASSERT_EQ(device.commands.size(), 2u);
    EXPECT_EQ(device.commands[0][0], 0x1E);
    // A zero in byte 4 allows removal; a set lowest bit would lock the tray instead.
    EXPECT_EQ(device.commands[0][4], 0);
    EXPECT_EQ(device.commands[1][0], 0x1B);
    ASSERT_EQ(drive.Fake().sent.size(), 2u);
    EXPECT_EQ(drive.Fake().sent[1].timeout, kEjectTimeoutSeconds);
  }
}

TEST_F(ScsiDriveTest, TheFirstFewUnreadableSectorsAreNamed) {
  // Seven sectors fail but five LBAs are kept: the count goes on to 7 while the list stays at the
  // first five, in the order they were met.
  device.badSectors = {21, 22, 23, 24, 25, 26, 27};
  drive.unreadSectors = 0;
  drive.ReadSectors(20, 10);
  EXPECT_EQ(drive.unreadSectors, 7u);
  EXPECT_EQ(std::vector<uint32_t>(drive.firstUnreadLbas.begin(), drive.firstUnreadLbas.end()),
            (std::vector<uint32_t>{21, 22, 23, 24, 25}));
}

// Without a device the one-sector buffer is neither cleared nor refilled: asking for sector 31
// returns the same address, still holding sector 30, whose fill byte is 30 too.
TEST_F(ScsiDriveTest, NoDeviceLeavesTheSectorReadLast) {
  const uint8_t* sector = drive.ReadSector(30);
  drive.Fake().connected = false;
  EXPECT_EQ(drive.ReadSector(31), sector);
  EXPECT_EQ(FirstWord(sector), 30u);
  EXPECT_EQ(sector[100], 30);
}

TEST_F(ScsiDriveTest, CapacityAndVolumeIdentifier) {
  // The fake reports 199 as the last LBA, and the drive adds one.
  EXPECT_EQ(drive.GetCapacity(), 200u);
  char volumeId[33];
  drive.GetVolumeId(volumeId);
  EXPECT_STREQ(volumeId, "FINAL_FANTASY_X");
  // A failed READ CAPACITY gives 0, which is no disc's size.
  device.failOpcode = 0x25;
  EXPECT_EQ(drive.GetCapacity(), 0u);
}

TEST(ScsiDriveVolumeId, CutAtSpaceOrZeroAndAtMost32Characters) {
  // The 32 bytes at offset 40 of sector 16, as stored.
  const std::pair<std::string, std::string> cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
      {"FINAL_FANTASY_X                 ", "FINAL_FANTASY_X"},
      {"FINAL FANTASY X                 ", "FINAL"},
      {std::string("FFX\0FANTASY", 11) + std::string(21, ' '), "FFX"},
      {std::string(32, ' '), ""},
  };
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(expected);
    TestImage image("volume_id.iso", 20, "");
    // Opened for update, which keeps the rest of the image; the field lies at 16 * 2048 + 40 =
    // 32808.
    std::FILE* file = std::fopen(image.Path().c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 16 * kSectorSize + 40, SEEK_SET);
    std::fwrite(stored.data(), 1, stored.size(), file);
    std::fputs("TRAILING", file);  // the next field must never be taken along
    // Closed before the device opens the image, so that the buffered bytes are in the file by
    // then.
    std::fclose(file);
    FakeScsiDevice device(image.Path());
    DirectDrive drive(&device);
    // One byte more than the 33 that GetVolumeId may write; the 'x' in it shows an overrun.
    char volumeId[34];
    std::memset(volumeId, 'x', sizeof volumeId);
    drive.GetVolumeId(volumeId);
    EXPECT_EQ(std::string(volumeId), expected);
    EXPECT_EQ(volumeId[33], 'x');  // 32 characters and the zero, nothing beyond
  }
}

TEST(ScsiDriveVolumeId, UnreadableDiscGivesAnEmptyIdentifier) {
  FakeScsiDevice device;
  DirectDrive drive(&device);
  drive.Fake().connected = false;
  // Filled beforehand, so the empty result shows that an old identifier is not left standing. The
  // one sector tried is counted as unread.
  char volumeId[33] = "stale";
  drive.GetVolumeId(volumeId);
  EXPECT_STREQ(volumeId, "");
  EXPECT_EQ(drive.unreadSectors, 1u);
}

}  // namespace
}  // namespace reelout
