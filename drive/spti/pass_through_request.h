#pragma once
// The two request layouts of the Windows SCSI pass-through interface, declared here from their
// published sizes and offsets. On a 32-bit system the header is 44 bytes: the sense buffer
// sits at 48 and the data of the buffered request at 80. A 64-bit system widens the
// pointer-sized field at offset 20 to 8 bytes (at 24), and every offset after it follows;
// the offsets the requests carry are therefore taken with offsetof, never written as numbers.

#include <cstddef>
#include <cstdint>

namespace reelout {

inline constexpr uint32_t kIoctlScsiPassThrough = 0x4D004;
inline constexpr uint32_t kIoctlScsiPassThroughDirect = 0x4D014;
inline constexpr uint8_t kScsiIoctlDataIn = 1;
inline constexpr uint8_t kPassThroughSenseLength = 14;
inline constexpr uint32_t kDriveTypeCdRom = 5;

// SCSI_PASS_THROUGH: the data travels inside the request, at dataBufferOffset.
struct ScsiPassThroughHeader {
  uint16_t length;
  uint8_t scsiStatus;
  uint8_t pathId;
  uint8_t targetId;
  uint8_t lun;
  uint8_t cdbLength;
  uint8_t senseInfoLength;
  uint8_t dataIn;
  uint32_t dataTransferLength;
  uint32_t timeOutValue;
  uintptr_t dataBufferOffset;
  uint32_t senseInfoOffset;
  uint8_t cdb[16];
};

// SCSI_PASS_THROUGH_DIRECT: the device transfers straight to and from dataBuffer.
struct ScsiPassThroughDirectHeader {
  uint16_t length;
  uint8_t scsiStatus;
  uint8_t pathId;
  uint8_t targetId;
  uint8_t lun;
  uint8_t cdbLength;
  uint8_t senseInfoLength;
  uint8_t dataIn;
  uint32_t dataTransferLength;
  uint32_t timeOutValue;
  void* dataBuffer;
  uint32_t senseInfoOffset;
  uint8_t cdb[16];
};

// Used for TEST UNIT READY only.
struct BufferedPassThroughRequest {
  ScsiPassThroughHeader header;
  uint32_t filler;
  uint8_t sense[32];
  uint8_t data[512];
};

// Used for every command that returns data.
struct DirectPassThroughRequest {
  ScsiPassThroughDirectHeader header;
  uint32_t filler;
  uint8_t sense[32];
};

// The buffered request goes in as its header alone and comes back with the sense buffer.
inline constexpr uint32_t kBufferedInputLength = sizeof(ScsiPassThroughHeader);
inline constexpr uint32_t kBufferedOutputLength = offsetof(BufferedPassThroughRequest, data);
inline constexpr uint32_t kDirectRequestLength = sizeof(DirectPassThroughRequest);

static_assert(sizeof(void*) != 4 || sizeof(ScsiPassThroughHeader) == 44);
static_assert(sizeof(void*) != 4 || sizeof(ScsiPassThroughDirectHeader) == 44);
static_assert(sizeof(void*) != 4 || offsetof(BufferedPassThroughRequest, sense) == 48);
static_assert(sizeof(void*) != 4 || offsetof(BufferedPassThroughRequest, data) == 80);
static_assert(sizeof(void*) != 4 || sizeof(BufferedPassThroughRequest) == 592);
static_assert(sizeof(void*) != 4 || sizeof(DirectPassThroughRequest) == 80);
static_assert(sizeof(void*) != 8 || sizeof(ScsiPassThroughHeader) == 56);
static_assert(sizeof(void*) != 8 || sizeof(ScsiPassThroughDirectHeader) == 56);

}  // namespace reelout
