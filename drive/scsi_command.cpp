/*
 * Builds command blocks and decodes reply bytes, without touching a device or keeping state. The
 * builders start from a zeroed block that holds opcode and length, then fill in only the fields
 * their command needs. Multi-byte numbers are big-endian in both directions.
 */
#include "drive/scsi_command.h"

namespace reelout {

namespace {

constexpr uint8_t kOpTestUnitReady = 0x00;
constexpr uint8_t kOpInquiry = 0x12;
constexpr uint8_t kOpReadCapacity10 = 0x25;
constexpr uint8_t kOpRead10 = 0x28;
constexpr uint8_t kOpStartStopUnit = 0x1B;
constexpr uint8_t kOpPreventAllowMediumRemoval = 0x1E;
constexpr uint8_t kLoadEject = 0x02;

ScsiCdb MakeCdb(uint8_t opcode, uint8_t length) {
  ScsiCdb cdb;
  cdb.bytes[0] = opcode;
  cdb.length = length;
  return cdb;
}

}  // namespace

ScsiCdb TestUnitReadyCdb() {
  return MakeCdb(kOpTestUnitReady, 6);
}

ScsiCdb InquiryCdb() {
  ScsiCdb cdb = MakeCdb(kOpInquiry, 6);
  cdb.bytes[4] = kInquiryLength;
  return cdb;
}

ScsiCdb Read10Cdb(uint32_t lba, uint8_t blocks) {
  ScsiCdb cdb = MakeCdb(kOpRead10, 10);
  // Most significant byte first: LBA 0x00012345 becomes 00 01 23 45.
  cdb.bytes[2] = static_cast<uint8_t>(lba >> 24);
  cdb.bytes[3] = static_cast<uint8_t>(lba >> 16);
  cdb.bytes[4] = static_cast<uint8_t>(lba >> 8);
  cdb.bytes[5] = static_cast<uint8_t>(lba);
  cdb.bytes[8] = blocks;
  return cdb;
}

ScsiCdb ReadCapacityCdb() {
  return MakeCdb(kOpReadCapacity10, 10);
}

ScsiCdb AllowMediumRemovalCdb() {
  return MakeCdb(kOpPreventAllowMediumRemoval, 6);
}

ScsiCdb EjectCdb() {
  ScsiCdb cdb = MakeCdb(kOpStartStopUnit, 6);
  cdb.bytes[4] = kLoadEject;
  return cdb;
}

uint32_t DecodeCapacity(const uint8_t* reply) {
  // Widening before the shift keeps a high bit out of a signed int. Reply 00 00 0F FF gives 4095,
  // hence 4096 sectors; a last LBA of 0xFFFFFFFF wraps to 0.
  uint32_t lastLba = uint32_t{reply[0]} << 24 | uint32_t{reply[1]} << 16 | uint32_t{reply[2]} << 8 |
                     uint32_t{reply[3]};
  return lastLba + 1;
}

uint8_t PeripheralDeviceType(const uint8_t* inquiry) {
  return inquiry[0] & 0x1F;
}

uint8_t SenseKey(const uint8_t* sense, uint32_t length) {
  if (!sense || length < 3) return kSenseNoSense;
  // Bit 7 is not part of the response code, so 0xF0 counts as 0x70.
  switch (sense[0] & 0x7F) {
    case 0x70:
    case 0x71:
      return sense[2] & 0x0F;
    case 0x72:
    case 0x73:
      return sense[1] & 0x0F;
    default:
      return kSenseNoSense;
  }
}

}  // namespace reelout
