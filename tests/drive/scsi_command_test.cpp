/*
 * Checks the pure functions that build command blocks and decode replies, byte by byte and without
 * a device. Expected bytes are written out by hand, so a wrong offset or byte order shows up here
 * before it can confuse the drive tests.
 */
#include "drive/scsi_command.h"

#include <gtest/gtest.h>

#include <vector>

namespace reelout {
namespace {

struct CdbCase {
  const char* name;
  ScsiCdb cdb;
  std::vector<uint8_t> bytes;  // the first `length` bytes; the rest must be zero
};

TEST(ScsiCommand, BuildsTheFourCommands) {
  // READ(10) holds the LBA in bytes 2 to 5 and the sector count in bytes 7 and 8, high byte first:
  // 74565 is 0x00012345 and becomes 00 01 23 45.
  const CdbCase cases[] = {
      {"test unit ready", TestUnitReadyCdb(), {0x00, 0, 0, 0, 0, 0}},
      {"inquiry of 128 bytes", InquiryCdb(), {0x12, 0, 0, 0, 128, 0}},
      {"read capacity", ReadCapacityCdb(), {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"allow medium removal", AllowMediumRemovalCdb(), {0x1E, 0, 0, 0, 0, 0}},
      {"eject: LoEj 1, Start 0", EjectCdb(), {0x1B, 0, 0, 0, 0x02, 0}},
      {"read one sector at 74565", Read10Cdb(74565, 1), {0x28, 0, 0, 0x01, 0x23, 0x45, 0, 0, 1, 0}},
      {"read 31 at the top LBA",
       Read10Cdb(0xFEDCBA98, 31),
       {0x28, 0, 0xFE, 0xDC, 0xBA, 0x98, 0, 0, 31, 0}},
      {"read 32 at 0", Read10Cdb(0, 32), {0x28, 0, 0, 0, 0, 0, 0, 0, 32, 0}},
  };
  for (const CdbCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.cdb.length, c.bytes.size());
    // Runs over the whole array, beyond the command's length, to catch stray bytes in the unused
    // tail.
    for (size_t i = 0; i < c.cdb.bytes.size(); ++i) {
      EXPECT_EQ(c.cdb.bytes[i], i < c.bytes.size() ? c.bytes[i] : 0) << "byte " << i;
    }
  }
}

TEST(ScsiCommand, DecodesTheCapacityAsLastLbaPlusOne) {
  struct Case {
    uint8_t reply[8];
    uint32_t sectors;
  };
  // The first four bytes are the last LBA, high byte first: 0x0022278F is 2238351, so the disc has
  // 2238352 sectors. 0xFFFFFFFE is the highest value whose count still fits in 32 bits.
  const Case cases[] = {
      {{0x00, 0x22, 0x27, 0x8F, 0, 0, 8, 0}, 2238352},
      {{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 1},  // the block length is not looked at
      {{0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0}, 0xFFFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCapacity(c.reply), c.sectors);
}

TEST(ScsiCommand, DeviceTypeIsTheLowFiveBitsOfByteZero) {
  // The top three bits must be masked off: 0xE5 is 111 00101 in binary and gives 5, just as 0x05
  // does.
  const std::pair<uint8_t, uint8_t> cases[] = {{0x05, 5}, {0x25, 5},  {0xE5, 5},
                                               {0x00, 0}, {0x7F, 31}, {0x1F, 31}};
  for (auto [byte0, type] : cases) {
    uint8_t inquiry[kInquiryLength] = {byte0};
    EXPECT_EQ(PeripheralDeviceType(inquiry), type) << int(byte0);
  }
}

}  // namespace
}  // namespace reelout
