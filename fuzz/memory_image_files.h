#pragma once
// Image files held in memory, for the image drive's file calls: one file whose bytes are a
// pattern of their address, with the size the file reports (its end), the bytes reads deliver
// (fewer after the image shrank), reads that come back a little at a time or are interrupted,
// an address from which reads fail, and opens and seeks that fail while told to.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "drive/disc_drive.h"
#include "drive/image/image_drive.h"

namespace reelout::fuzz {

// The byte at address of the image: each sector begins with its LBA, the rest follows the
// address, so that a sector moved or cut short never passes for another.
inline uint8_t ImageByte(uint64_t address) {
  uint64_t lba = address / kSectorSize;
  uint32_t offset = static_cast<uint32_t>(address % kSectorSize);
  if (offset < 4) return static_cast<uint8_t>(lba >> (8 * offset));
  return static_cast<uint8_t>(address * 131 + lba);
}

class MemoryImageFiles : public ImageFiles {
 public:
  uint64_t reportedSize = 0;       // where the end seek puts the position
  uint64_t dataSize = 0;           // reads deliver the bytes before this address, then the end
  uint64_t failFrom = UINT64_MAX;  // a read from here on fails (an unreadable stretch)
  size_t chunk = 0;                // at most this many bytes per read call (0: as asked)
  uint32_t interruptEvery = 0;     // every n-th read call is interrupted before any byte
  bool opensFail = false;
  bool endSeekFails = false;
  bool seeksFail = false;

  uint64_t failedSeeks = 0;  // seeks refused so far
  int openFiles = 0;

  int Open(const std::filesystem::path&) override {
    if (opensFail) return -1;
    // A descriptor is never one still open: each has a position of its own.
    for (int file = 0; file < kFiles; ++file) {
      if (!open_[file]) {
        open_[file] = true;
        ++openFiles;
        return file;
      }
    }
    return -1;
  }
  void Close(int file) override {
    open_[file] = false;
    --openFiles;
  }

  int64_t Seek(int file, int64_t offset, int whence) override {
    if (whence == SEEK_END) {
      if (endSeekFails) return -1;
      return static_cast<int64_t>(positions_[file] = reportedSize);
    }
    if (seeksFail || offset < 0) {
      ++failedSeeks;
      return -1;
    }
    return static_cast<int64_t>(positions_[file] = static_cast<uint64_t>(offset));
  }

  int64_t Read(int file, uint8_t* destination, size_t size) override {
    if (interruptEvery != 0 && ++reads_ % interruptEvery == 0) {
      errno = EINTR;
      return -1;
    }
    uint64_t& position = positions_[file];
    if (position >= failFrom) {
      errno = EIO;
      return -1;
    }
    uint64_t end = std::min(dataSize, failFrom);
    uint64_t n = position < end ? std::min<uint64_t>(size, end - position) : 0;
    if (chunk != 0) n = std::min<uint64_t>(n, chunk);
    for (uint64_t i = 0; i < n; ++i) destination[i] = ImageByte(position + i);
    position += n;
    return static_cast<int64_t>(n);
  }

 private:
  static constexpr int kFiles = 4;
  uint64_t positions_[kFiles] = {};
  bool open_[kFiles] = {};
  uint32_t reads_ = 0;
};

}  // namespace reelout::fuzz
