// The movie sector stream against a plain model of it. A small disc holds a movie from its
// start sector on (the input, then a known pattern); some sectors after the index cannot be
// read. The model reads the frame index as the layout says and gives each record the disc
// bytes that follow the previous one: every byte of a readable sector must arrive exactly,
// every bad sector a record touches must be counted, and none may be counted without one.
//
// Input: two bytes of disc size, one of start sector, one of bad-sector count and that many
// bytes of bad sectors, then the movie's first bytes.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/movie_stream.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/sector_drive.h"

namespace reelout::fuzz {
namespace {

constexpr uint32_t kMaxMovieSectors = 160;
constexpr uint32_t kMaxRecords = 4096;
constexpr uint32_t kFirstIndexOffset = 128;

uint8_t PatternByte(uint64_t address) {
  return static_cast<uint8_t>((address * 7 + address / kSectorSize) & 0xFF);
}

// The disc as the model sees it: every byte, and which sectors cannot be read.
struct Disc {
  std::vector<uint8_t> bytes;
  std::vector<bool> bad;

  uint32_t Little32At(uint64_t address) const {
    return uint32_t{bytes[address]} | uint32_t{bytes[address + 1]} << 8 |
           uint32_t{bytes[address + 2]} << 16 | uint32_t{bytes[address + 3]} << 24;
  }
  bool IsBad(uint64_t address) const { return bad[address / kSectorSize]; }
};

struct IndexModel {
  FrameIndex sizes;
  IndexStatus status = IndexStatus::kComplete;
  uint32_t endSector = 0;  // the first sector after the index
};

IndexModel ModelIndex(const Disc& disc, uint32_t start, uint32_t discSectors) {
  IndexModel model;
  uint32_t sector = start;
  for (uint32_t offset = kFirstIndexOffset, read = 1;; offset = 0, ++read, ++sector) {
    for (; offset < kSectorSize; offset += 4) {
      uint32_t size = disc.Little32At(uint64_t{sector} * kSectorSize + offset);
      if (size == 0) {
        model.endSector = sector + 1;
        return model;
      }
      model.sizes.push_back(size);
    }
    model.endSector = sector + 1;
    if (sector + 1 >= discSectors) {
      model.status = IndexStatus::kDiscEnd;
      return model;
    }
    if (read >= kMaxIndexSectors) {
      model.status = IndexStatus::kTooLong;
      return model;
    }
  }
}

uint64_t BadSectorsIn(const Disc& disc, uint64_t begin, uint64_t end) {
  uint64_t bad = 0;
  if (end <= begin) return 0;
  for (uint64_t s = begin / kSectorSize; s <= (end - 1) / kSectorSize; ++s) bad += disc.bad[s];
  return bad;
}

// Compared a sector's part at a time: a byte-by-byte loop would be most of the fuzzer's time.
void CheckRecord(const Disc& disc, const uint8_t* record, uint32_t size, uint64_t address,
                 uint32_t k) {
  for (uint32_t i = 0; i < size;) {
    uint64_t at = address + i;
    uint32_t run =
        std::min<uint32_t>(size - i, kSectorSize - static_cast<uint32_t>(at % kSectorSize));
    if (!disc.IsBad(at) && std::memcmp(record + i, disc.bytes.data() + at, run) != 0) {
      Fail("record %u bytes %u ... %u (disc bytes from %llu) differ from the disc's", k, i,
           i + run - 1, static_cast<unsigned long long>(at));
    }
    i += run;
  }
}

// The pattern behind the input's bytes, made once for the largest disc.
const std::vector<uint8_t>& Pattern() {
  static const std::vector<uint8_t> pattern = [] {
    std::vector<uint8_t> bytes(size_t{8 + kMaxMovieSectors} * kSectorSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = PatternByte(i);
    return bytes;
  }();
  return pattern;
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  uint32_t movieSectors = 1 + input.Little16() % kMaxMovieSectors;
  uint32_t start = input.Byte() % 8;
  uint32_t discSectors = start + movieSectors;
  uint32_t badCount = input.Byte() % 4;
  std::vector<uint8_t> badOffsets;
  for (uint32_t i = 0; i < badCount; ++i) badOffsets.push_back(input.Byte());
  std::span<const uint8_t> head = input.Rest();
  Disc disc;
  disc.bytes.resize(size_t{discSectors} * kSectorSize);
  disc.bad.resize(discSectors);
  const size_t movieStart = size_t{start} * kSectorSize;
  std::memcpy(disc.bytes.data(), Pattern().data(), disc.bytes.size());
  if (!head.empty()) {
    std::memcpy(disc.bytes.data() + movieStart, head.data(),
                std::min(head.size(), disc.bytes.size() - movieStart));
  }
  SectorDrive drive(discSectors);
  drive.Place(0, disc.bytes);

  IndexModel model = ModelIndex(disc, start, discSectors);
  // The index itself is read whole: bad sectors lie among the records.
  bool anyBad = false;
  for (uint8_t offset : badOffsets) {
    uint32_t sector = model.endSector + offset;
    if (sector >= discSectors) continue;
    drive.FailSector(sector);
    disc.bad[sector] = true;
    anyBad = true;
  }
  // One stream for every input, as the engine keeps one for every movie.
  static MovieStream stream;
  stream.StartMovie(drive, start, discSectors);
  FrameIndex index;
  IndexStatus status = stream.ReadFrameIndex(index);
  if (status != model.status || index != model.sizes) {
    Fail("frame index of %zu sizes (status %d), the model reads %zu (status %d)", index.size(),
         static_cast<int>(status), model.sizes.size(), static_cast<int>(model.status));
  }
  if (status != IndexStatus::kComplete) {
    stream.StopReading();
    return 0;
  }

  const uint64_t discEnd = uint64_t{discSectors} * kSectorSize;
  const uint64_t first = uint64_t{model.endSector} * kSectorSize;
  uint64_t address = first;
  for (uint32_t k = 0; k < index.size() && k < kMaxRecords; ++k) {
    uint64_t left = address < discEnd ? discEnd - address : 0;
    if (stream.BytesLeftOnDisc() != left) {
      Fail("before record %u the stream has %llu bytes left on the disc, the model %llu", k,
           static_cast<unsigned long long>(stream.BytesLeftOnDisc()),
           static_cast<unsigned long long>(left));
    }
    uint32_t recordSize = index[k];
    if (recordSize > left) break;  // the engine stops the movie here
    std::unique_ptr<uint8_t[]> record(new uint8_t[recordSize]);
    stream.ReadBytes(record.get(), recordSize);
    CheckRecord(disc, record.get(), recordSize, address, k);
    address += recordSize;
  }
  stream.StopReading();  // the reader thread counts what it could not read
  uint64_t touched = BadSectorsIn(disc, first, address);
  if (drive.unreadSectors < touched || (!anyBad && drive.unreadSectors != 0)) {
    Fail("%llu sectors counted as unread; the records touched %llu bad ones",
         static_cast<unsigned long long>(drive.unreadSectors),
         static_cast<unsigned long long>(touched));
  }
  return 0;
}
