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

namespace {

// A range is asked for this many times before the sectors still missing are read one by one,
// each again this many times.
constexpr int kReadAttempts = 3;

// Whether asking again may bring what a read did not deliver: a short transfer, a medium or
// hardware error and a unit attention may pass; a request the device refuses as illegal, or
// one that never reached it, will not.
bool WorthRetrying(const ScsiReply& reply) {
  if (reply.result == ScsiResult::kNotSent) return false;
  switch (reply.senseKey) {
    case kSenseNoSense:
    case kSenseMediumError:
    case kSenseHardwareError:
    case kSenseUnitAttention:
    case kSenseAbortedCommand:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t ScsiDrive::Transfer(uint8_t* destination, uint32_t lba, uint32_t count, bool& sent) {
  uint32_t bytes = count * kSectorSize;
  uint8_t* staging = buffers_->staging.data();
  uint32_t done = 0;
  for (int attempt = 0; attempt < kReadAttempts && done < count; ++attempt) {
    ScsiReply reply = SendCommand(Read10Cdb(lba + done, static_cast<uint8_t>(count - done)),
                                  staging, bytes - done * kSectorSize, kCommandTimeoutSeconds);
    if (reply.result == ScsiResult::kNotSent) {
      sent = false;
      break;
    }
    // Only whole sectors of a good transfer are data; a failure status delivers none.
    uint32_t delivered = 0;
    if (reply.result == ScsiResult::kOk) {
      delivered = std::min(reply.transferred, bytes - done * kSectorSize) / kSectorSize;
    }
    std::memcpy(destination + size_t{done} * kSectorSize, staging, size_t{delivered} * kSectorSize);
    done += delivered;
    if (!WorthRetrying(reply)) break;
  }
  return done;
}

const uint8_t* ScsiDrive::Read(uint8_t* buffer, uint32_t lba, uint32_t count) {
  if (count == 0) return buffer;
  bool sent = true;
  uint32_t done = Transfer(buffer, lba, count, sent);
  if (!sent && done == 0) {
    // Nothing reached a device: the buffer stays as it was.
    CountUnread(lba, count);
    return buffer;
  }
  // One sector at a time, so that only the sectors that truly cannot be read are lost.
  for (uint32_t i = done; i < count; ++i) {
    uint8_t* sector = buffer + size_t{i} * kSectorSize;
    if (sent && count > 1 && Transfer(sector, lba + i, 1, sent) == 1) continue;
    std::memset(sector, 0, kSectorSize);
    CountUnread(lba + i, 1);
  }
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
