#pragma once
// The SCSI request blocks of ASPI for Win32, declared here from their published sizes: byte
// packed, 60, 80, 12 and 24 bytes with 32-bit pointers. Offsets of SRB_ExecSCSICmd: status 1,
// adapter 2, flags 3, target 8, LUN 9, buffer length 12, buffer pointer 16, sense length 20,
// CDB length 21, completion event 24, CDB 48, sense area 64. The library exists for 32-bit
// processes only; in a 64-bit build the pointers widen and the blocks grow with them.

#include <cstdint>

#include "drive/transfer_buffer.h"

namespace reelout {

inline constexpr uint8_t kScHaInquiry = 0x00;
inline constexpr uint8_t kScExecScsiCmd = 0x02;
inline constexpr uint8_t kScAbortSrb = 0x03;
inline constexpr uint8_t kScGetDiskInfo = 0x06;

inline constexpr uint8_t kSsPending = 0x00;
inline constexpr uint8_t kSsComp = 0x01;
inline constexpr uint8_t kSsErr = 0x04;

inline constexpr uint8_t kSrbDirIn = 0x08;
inline constexpr uint8_t kSrbEventNotify = 0x40;
inline constexpr uint8_t kAspiSenseLength = 14;

#pragma pack(push, 1)

struct SrbHaInquiry {
  uint8_t srbCmd;
  uint8_t srbStatus;
  uint8_t srbHaId;
  uint8_t srbFlags;
  uint32_t srbHdrReserved;
  uint8_t haCount;
  uint8_t haScsiId;
  uint8_t haManagerId[16];
  uint8_t haIdentifier[16];
  uint8_t haUnique[16];
  uint16_t haReserved;
};

struct SrbExecScsiCmd {
  uint8_t srbCmd;
  uint8_t srbStatus;
  uint8_t srbHaId;
  uint8_t srbFlags;
  uint32_t srbHdrReserved;
  uint8_t srbTarget;
  uint8_t srbLun;
  uint16_t srbReserved1;
  uint32_t srbBufLen;
  uint8_t* srbBufPointer;
  uint8_t srbSenseLen;
  uint8_t srbCdbLen;
  uint8_t srbHaStat;
  uint8_t srbTargStat;
  void* srbPostProc;
  void* srbReserved2;
  uint8_t srbReserved3[16];
  uint8_t cdbByte[16];
  uint8_t senseArea[kAspiSenseLength + 2];
};

struct SrbAbort {
  uint8_t srbCmd;
  uint8_t srbStatus;
  uint8_t srbHaId;
  uint8_t srbFlags;
  uint32_t srbHdrReserved;
  void* srbToAbort;
};

struct SrbGetDiskInfo {
  uint8_t srbCmd;
  uint8_t srbStatus;
  uint8_t srbHaId;
  uint8_t srbFlags;
  uint32_t srbHdrReserved;
  uint8_t srbTarget;
  uint8_t srbLun;
  uint8_t srbDriveFlags;
  uint8_t srbInt13HDriveInfo;
  uint8_t srbHeads;
  uint8_t srbSectors;
  uint8_t srbReserved1[10];
};

#pragma pack(pop)

// A command's request block together with the buffer the library transfers into. The library
// may complete a request whose abort it refused at any later time, so the buffer is the
// request's own: a late completion can only ever write into memory of that request.
struct AspiRequest {
  SrbExecScsiCmd srb;
  MultiSectorBuffer data;
};

static_assert(sizeof(SrbHaInquiry) == 60);
static_assert(sizeof(SrbGetDiskInfo) == 24);
static_assert(sizeof(SrbExecScsiCmd) == 68 + 3 * sizeof(void*));
static_assert(sizeof(SrbAbort) == 8 + sizeof(void*));

}  // namespace reelout
