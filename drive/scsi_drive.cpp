#include "drive/scsi_drive.h"

#include <cstring>

namespace reelout {

ScsiDrive::ScsiDrive() : buffers_(std::make_unique<Buffers>()) {}

ScsiDrive::~ScsiDrive() = default;

std::shared_ptr<void> ScsiDrive::ReleaseBuffers() {
  return std::move(buffers_);
}

bool ScsiDrive::IsReady() {
  // The first TEST UNIT READY after a disc change reports the change; the second tells
  // whether the disc can be used.
  if (SendCommand(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds) ==
      ScsiResult::kFailed) {
    return false;
  }
  return SendCommand(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds) !=
         ScsiResult::kFailed;
}

const uint8_t* ScsiDrive::Read(uint8_t* buffer, uint32_t lba, uint32_t count) {
  if (count == 0) return buffer;
  uint32_t bytes = count * kSectorSize;
  uint8_t* staging = buffers_->staging.data();
  if (SendCommand(Read10Cdb(lba, static_cast<uint8_t>(count)), staging, bytes,
                  kCommandTimeoutSeconds) != ScsiResult::kOk) {
    unreadSectors += count;
    return buffer;
  }
  std::memcpy(buffer, staging, bytes);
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
    unreadSectors += count;
    return buffer;
  }
  return Read(buffer, lba, count);
}

uint32_t ScsiDrive::GetCapacity() {
  uint8_t* reply = buffers_->capacity.data();
  std::memset(reply, 0, kCapacityReplyLength);
  // 0 after a failure: no disc edition has that size.
  if (SendCommand(ReadCapacityCdb(), reply, kCapacityReplyLength, kCommandTimeoutSeconds) !=
      ScsiResult::kOk) {
    return 0;
  }
  return DecodeCapacity(reply);
}

}  // namespace reelout
