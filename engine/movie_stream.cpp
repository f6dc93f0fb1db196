#include "engine/movie_stream.h"

#include <cstring>

namespace reelout {

namespace {

uint32_t LoadLittleEndian32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr uint32_t kFirstIndexOffset = 128;

// Appends the sizes at [offset, kSectorSize) of sector; true when the terminating zero was met.
bool AppendSizes(const uint8_t* sector, uint32_t offset, FrameIndex& index) {
  for (; offset < kSectorSize; offset += 4) {
    uint32_t size = LoadLittleEndian32(sector + offset);
    if (size == 0) return true;
    index.push_back(size);
  }
  return false;
}

}  // namespace

MovieStream::MovieStream() : buffer_(kReadAheadBytes) {}

void MovieStream::StartMovie(CDiscDrive& drive, uint32_t startSector, uint32_t discSectorCount) {
  drive_ = &drive;
  discSectorCount_ = discSectorCount;
  currentSector = startSector;
  position = 0;
  bufferFilled = false;
  bufferStartSector_ = startSector;
}

IndexStatus MovieStream::ReadFrameIndex(FrameIndex& index) {
  const uint8_t* sector = drive_->ReadSector(currentSector++);
  if (AppendSizes(sector, kFirstIndexOffset, index)) return IndexStatus::kComplete;
  for (uint32_t sectors = 1;; ++sectors) {
    if (currentSector >= discSectorCount_) return IndexStatus::kDiscEnd;
    if (sectors >= kMaxIndexSectors) return IndexStatus::kTooLong;
    sector = drive_->ReadSector(currentSector++);
    if (AppendSizes(sector, 0, index)) return IndexStatus::kComplete;
  }
}

void MovieStream::Refill() {
  uint32_t left = currentSector < discSectorCount_ ? discSectorCount_ - currentSector : 0;
  bufferStartSector_ = currentSector;
  if (left < kReadAheadSectors) {
    // The bytes behind the sectors read keep their earlier contents.
    std::memcpy(buffer_.data(), drive_->ReadSectors(currentSector, left), left * kSectorSize);
    currentSector += left;
  } else {
    std::memcpy(buffer_.data(), drive_->Read32Sectors(currentSector), kReadAheadBytes);
    currentSector += kReadAheadSectors;
  }
  position = 0;
}

void MovieStream::ReadBytes(uint8_t* destination, uint32_t n) {
  if (!bufferFilled) {
    // The first fill of a movie takes 32 sectors however near the disc's end.
    bufferStartSector_ = currentSector;
    std::memcpy(buffer_.data(), drive_->Read32Sectors(currentSector), kReadAheadBytes);
    currentSector += kReadAheadSectors;
    position = 0;
    bufferFilled = true;
  }
  if (position + uint64_t{n} < kReadAheadBytes) {
    std::memcpy(destination, buffer_.data() + position, n);
    position += n;
    return;
  }
  uint32_t head = kReadAheadBytes - position;
  std::memcpy(destination, buffer_.data() + position, head);
  destination += head;
  uint32_t owed = n - head;
  Refill();
  while (owed >= kReadAheadBytes) {
    std::memcpy(destination, buffer_.data(), kReadAheadBytes);
    destination += kReadAheadBytes;
    owed -= kReadAheadBytes;
    Refill();
  }
  std::memcpy(destination, buffer_.data(), owed);
  position = owed;
}

uint64_t MovieStream::NextByteAddress() const {
  if (!bufferFilled) return uint64_t{currentSector} * kSectorSize;
  return uint64_t{bufferStartSector_} * kSectorSize + position;
}

uint64_t MovieStream::BytesLeftOnDisc() const {
  uint64_t end = uint64_t{discSectorCount_} * kSectorSize;
  uint64_t next = NextByteAddress();
  return next < end ? end - next : 0;
}

}  // namespace reelout
