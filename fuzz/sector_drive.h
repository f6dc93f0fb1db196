#pragma once
// A drive over a disc held in memory: the bytes given from one sector on, zeros elsewhere, and
// a set of sectors that cannot be read. It reads sector by sector as a retrying backend does:
// a bad sector leaves its part of the buffer as it was (or zeros) and is counted, the others
// arrive.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "drive/disc_drive.h"
#include "fuzz/fuzz_input.h"

namespace reelout::fuzz {

class SectorDrive : public CDiscDrive {
 public:
  explicit SectorDrive(uint32_t capacity)
      : capacity_(capacity),
        disc_(std::make_shared<Disc>()),
        buffer_(new uint8_t[kMaxSectorsPerRead * kSectorSize]) {}

  // An empty disc of capacity sectors, every setting but zeroBadSectors as new: one drive
  // serves every input.
  void Reset(uint32_t capacity) {
    capacity_ = capacity;
    // A worker's drive from the last input may still hold the old disc.
    disc_ = std::make_shared<Disc>();
    parallel = false;
    ready = true;
    beyondEnd = 0;
    unreadSectors = 0;
  }
  // bytes lie on the disc from the start of sector lba on.
  void Place(uint32_t lba, std::vector<uint8_t> bytes) { disc_->runs[lba] = std::move(bytes); }
  void FailSector(uint32_t lba) { disc_->bad.insert(lba); }
  bool IsBad(uint32_t lba) const { return disc_->bad.count(lba) != 0; }

  bool IsReady() override { return ready; }
  const uint8_t* ReadSector(uint32_t lba) override { return Fill(lba, 1); }
  const uint8_t* Read32Sectors(uint32_t lba) override { return Fill(lba, kMaxSectorsPerRead); }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override { return Fill(lba, count); }
  uint32_t GetCapacity() override { return capacity_; }
  // Workers of a parallel job read a copy: the same disc, each with its own buffer and count.
  std::unique_ptr<CDiscDrive> OpenAnother() const override {
    if (!parallel) return nullptr;
    auto other = std::make_unique<SectorDrive>(capacity_);
    other->disc_ = disc_;
    other->ready = ready;
    other->zeroBadSectors = zeroBadSectors;
    return other;
  }
  // Whether OpenAnother gives a drive: a disc image's may be read by several at once.
  bool parallel = false;
  // A bad sector reads as zeros, as from a backend that clears what it could not deliver,
  // instead of leaving the buffer as it was: what the disc holds then bounds what a job costs.
  bool zeroBadSectors = false;

  bool ready = true;
  // Sectors asked for at or beyond the disc's end: not on the disc, so never delivered.
  uint64_t beyondEnd = 0;

 private:
  const uint8_t* Fill(uint32_t lba, uint32_t count) {
    if (count > kMaxSectorsPerRead) Fail("a read of %u sectors, more than one transfer", count);
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t sector = uint64_t{lba} + i;
      if (sector >= capacity_) {
        ++beyondEnd;
        std::memset(buffer_.get() + size_t{i} * kSectorSize, 0, kSectorSize);
      } else if (IsBad(static_cast<uint32_t>(sector))) {
        CountUnread(static_cast<uint32_t>(sector), 1);
        if (zeroBadSectors) std::memset(buffer_.get() + size_t{i} * kSectorSize, 0, kSectorSize);
      } else {
        CopySector(static_cast<uint32_t>(sector), buffer_.get() + size_t{i} * kSectorSize);
      }
    }
    return buffer_.get();
  }

  void CopySector(uint32_t lba, uint8_t* out) const {
    std::memset(out, 0, kSectorSize);
    auto run = disc_->runs.upper_bound(lba);
    if (run == disc_->runs.begin()) return;
    --run;
    uint64_t offset = uint64_t{lba - run->first} * kSectorSize;
    if (offset >= run->second.size()) return;
    size_t length = std::min<uint64_t>(kSectorSize, run->second.size() - offset);
    std::memcpy(out, run->second.data() + offset, length);
  }

  // What the drives of one disc share: a copy reads it, never changes it.
  struct Disc {
    std::map<uint32_t, std::vector<uint8_t>> runs;
    std::set<uint32_t> bad;
  };

  uint32_t capacity_;
  std::shared_ptr<Disc> disc_;
  std::unique_ptr<uint8_t[]> buffer_;  // a drive per worker: filled where read, not before
};

}  // namespace reelout::fuzz
