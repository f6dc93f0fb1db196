#pragma once
// A movie's sectors as a sequential byte stream: the frame index, then the frame records
// through a 64 KiB read-ahead.

#include <cstdint>
#include <vector>

#include "drive/disc_drive.h"

namespace reelout {

// A movie's record sizes, in record order, without the terminating zero.
using FrameIndex = std::vector<uint32_t>;

inline constexpr uint32_t kReadAheadSectors = 32;
inline constexpr uint32_t kReadAheadBytes = kReadAheadSectors * kSectorSize;
// An index longer than this many sectors (a million records, over nine hours of pictures) is
// taken as damaged rather than read on towards the end of the disc.
inline constexpr uint32_t kMaxIndexSectors = 2048;

enum class IndexStatus {
  kComplete,  // ended with its zero
  kDiscEnd,   // ran on to the end of the disc without a zero
  kTooLong,   // longer than kMaxIndexSectors
};

class MovieStream {
 public:
  MovieStream();

  void StartMovie(CDiscDrive& drive, uint32_t startSector, uint32_t discSectorCount);
  IndexStatus ReadFrameIndex(FrameIndex& index);
  void ReadBytes(uint8_t* destination, uint32_t n);

  // Disc byte address of the next byte ReadBytes delivers; with discSectorCount it tells
  // whether a record still lies on the disc.
  uint64_t NextByteAddress() const;
  uint64_t BytesLeftOnDisc() const;

  uint32_t currentSector = 0;
  uint32_t position = 0;
  bool bufferFilled = false;

 private:
  void Refill();

  CDiscDrive* drive_ = nullptr;
  uint32_t discSectorCount_ = 0;
  // The first sector the buffer's byte 0 stands for.
  uint32_t bufferStartSector_ = 0;
  std::vector<uint8_t> buffer_;
};

}  // namespace reelout
