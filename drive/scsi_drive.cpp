#include "drive/scsi_drive.h"

#include <algorithm>
#include <cstring>

namespace reelout {

ScsiDrive::ScsiDrive() : buffers_(std::make_unique<Buffers>()) {}

ScsiDrive::~ScsiDrive() = default;

bool ScsiDrive::IsReady() {
  // The first TEST UNIT READY after a disc change reports the change; the second tells
  // whether the disc can be used.
  if (SendCommand(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds).result ==
      ScsiResult::kFailed) {
    return false;
  }
  return SendCommand(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds).result !=
         ScsiResult::kFailed;
}

const uint8_t* ScsiDrive::Read(uint8_t* buffer, uint32_t lba, uint32_t count) {
  if (count == 0) return buffer;
  uint32_t bytes = count * kSectorSize;
  uint8_t* staging = buffers_->staging.data();
  ScsiReply reply = SendCommand(Read10Cdb(lba, static_cast<uint8_t>(count)), staging, bytes,
                                kCommandTimeoutSeconds);
  if (reply.result == ScsiResult::kNotSent) {
    CountUnread(lba, count);
    return buffer;
  }
  // Only whole sectors of a good transfer are data; a failure status delivers none.
  uint32_t delivered =
      reply.result == ScsiResult::kOk ? std::min(reply.transferred, bytes) / kSectorSize : 0;
  std::memcpy(buffer, staging, size_t{delivered} * kSectorSize);
  std::memset(buffer + size_t{delivered} * kSectorSize, 0, size_t{count - delivered} * kSectorSize);
  CountUnread(lba + delivered, count - delivered);
  return buffer;
}

const uint8_t* ScsiDrive::ReadSector(uint32_t lba) {
  return Read(buffers_->sector.data(), lba, 1);
}

const uint8_t* ScsiDrive::Read32Sectors(uint32_t lba) {
  return Read(buffers_->read32.data(), lba, kMaxSectorsPerRead);
}

const uint8_t* ScsiDrive::ReadSectors(uint32_t lba, uint32_t count) {
  // Only the low 8 bits travel in the command; more than 32 sectors would overrun the buffer.
  count &= 0xFF;
  uint8_t* buffer = buffers_->readSectors.data();
  if (count > kMaxSectorsPerRead) {
    CountUnread(lba, count);
    return buffer;
  }
  return Read(buffer, lba, count);
}

uint32_t ScsiDrive::GetCapacity() {
  uint8_t* reply = buffers_->capacity.data();
  std::memset(reply, 0, kCapacityReplyLength);
  // 0 after a failure: no disc edition has that size.
  ScsiReply result =
      SendCommand(ReadCapacityCdb(), reply, kCapacityReplyLength, kCommandTimeoutSeconds);
  if (result.result != ScsiResult::kOk || result.transferred < kCapacityReplyLength) {
    return 0;
  }
  return DecodeCapacity(reply);
}

}  // namespace reelout
