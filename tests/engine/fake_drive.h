#pragma once
// A drive whose sector n holds a known pattern, or the bytes a test puts there, and which
// records every read it is asked for.

#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "drive/disc_drive.h"

namespace reelout::testing {

// The byte that a pattern disc holds at a disc byte address.
inline uint8_t PatternByte(uint64_t address) {
  return static_cast<uint8_t>((address * 7 + address / 2048) & 0xFF);
}

class FakeDrive : public CDiscDrive {
 public:
  struct Read {
    uint32_t lba;
    uint32_t count;
    std::thread::id thread;  // the thread that asked
  };

  explicit FakeDrive(uint32_t capacity) : capacity_(capacity), buffer_(32 * kSectorSize) {}

  // Bytes from the start of sector lba on (may run over several sectors).
  void Put(uint32_t lba, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) written_[uint64_t{lba} * kSectorSize + i] = bytes[i];
  }

  bool IsReady() override { return true; }
  const uint8_t* ReadSector(uint32_t lba) override { return Fill(lba, 1); }
  const uint8_t* Read32Sectors(uint32_t lba) override { return Fill(lba, 32); }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override { return Fill(lba, count); }
  uint32_t GetCapacity() override { return capacity_; }
  const uint8_t* ReadSectorsInto(uint8_t* destination, uint32_t lba, uint32_t count) override {
    if (!readsInPlace) return CDiscDrive::ReadSectorsInto(destination, lba, count);
    return Fill(lba, count, destination);
  }

  bool IsImageFile() const override { return imageFile; }

  std::vector<Read> reads;
  // Stands for an image file rather than a drive.
  bool imageFile = false;
  // Reads asked for with a destination go straight there, as the image drive's do.
  bool readsInPlace = false;

 private:
  const uint8_t* Fill(uint32_t lba, uint32_t count, uint8_t* into = nullptr) {
    reads.push_back({lba, count, std::this_thread::get_id()});
    if (!into) into = buffer_.data();
    for (uint64_t i = 0; i < uint64_t{count} * kSectorSize; ++i) {
      uint64_t address = uint64_t{lba} * kSectorSize + i;
      auto it = written_.find(address);
      into[i] = it != written_.end() ? it->second : PatternByte(address);
    }
    return into;
  }

  uint32_t capacity_;
  std::vector<uint8_t> buffer_;
  std::map<uint64_t, uint8_t> written_;
};

}  // namespace reelout::testing
