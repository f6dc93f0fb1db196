#include "engine/movie_stream.h"

#include <cstring>
#include <system_error>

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

MovieStream::MovieStream() : spans_(kReadAheadBlocks) {}

MovieStream::~MovieStream() {
  StopReading();
}

void MovieStream::StartMovie(CDiscDrive& drive, uint32_t startSector, uint32_t discSectorCount,
                             const StopFlag* stop) {
  StopReading();
  drive_ = &drive;
  jobStop_ = stop;
  discSectorCount_ = discSectorCount;
  currentSector = startSector;
  position = 0;
  bufferFilled = false;
  bufferStartSector_ = startSector;
  nextBlock_ = 0;
  plannedBlocks_ = 0;
  fetchedBlocks_ = 0;
  takenBlock_ = 0;
  stop_ = false;
  readerDone_ = false;
}

IndexStatus MovieStream::ReadFrameIndex(FrameIndex& index) {
  IndexStatus status = ReadIndexSectors(index);
  if (status == IndexStatus::kComplete) {
    uint64_t bytes = 0;
    for (uint32_t size : index) bytes += size;
    // The first block holds the first record; every record that reaches a block's end (or
    // ends exactly there) takes the next one.
    plannedBlocks_ = bytes ? 1 + bytes / kReadAheadBytes : 0;
  }
  return status;
}

IndexStatus MovieStream::ReadIndexSectors(FrameIndex& index) {
  const uint8_t* sector = drive_->ReadSector(currentSector++);
  if (AppendSizes(sector, kFirstIndexOffset, index)) return IndexStatus::kComplete;
  for (uint32_t sectors = 1;; ++sectors) {
    if (currentSector >= discSectorCount_) return IndexStatus::kDiscEnd;
    if (sectors >= kMaxIndexSectors) return IndexStatus::kTooLong;
    sector = drive_->ReadSector(currentSector++);
    if (AppendSizes(sector, 0, index)) return IndexStatus::kComplete;
  }
}

void MovieStream::FetchBlock(uint64_t block) {
  uint8_t* slot = Slot(block);
  BlockSpan& span = spans_[block % kReadAheadBlocks];
  span.startSector = readSector_;
  uint32_t left = readSector_ < discSectorCount_ ? discSectorCount_ - readSector_ : 0;
  // The first block of a movie takes 32 sectors however near the disc's end.
  if (block == 0 || left >= kReadAheadSectors) {
    span.sectors = kReadAheadSectors;
  } else {
    // The bytes behind the sectors read keep the contents of the block before.
    size_t kept = size_t{left} * kSectorSize;
    std::memcpy(slot + kept, Slot(block - 1) + kept, kReadAheadBytes - kept);
    span.sectors = left;
  }
  // A drive that can read into the slot spares the copy out of its own buffer.
  const uint8_t* sectors = drive_->ReadSectorsInto(slot, readSector_, span.sectors);
  if (sectors != slot) std::memcpy(slot, sectors, size_t{span.sectors} * kSectorSize);
  readSector_ += span.sectors;
}

void MovieStream::ReadAhead() {
  for (uint64_t block = 0; block < plannedBlocks_; ++block) {
    {
      std::unique_lock lock(mutex_);
      // A block's slot is free once ReadBytes has moved past it.
      released_.wait(lock, [&] { return stop_ || block < takenBlock_ + kReadAheadBlocks; });
      if (stop_) break;
    }
    if (jobStop_ && jobStop_->Requested()) break;
    FetchBlock(block);
    {
      std::lock_guard lock(mutex_);
      fetchedBlocks_ = block + 1;
    }
    fetched_.notify_one();
  }
  {
    std::lock_guard lock(mutex_);
    readerDone_ = true;
  }
  fetched_.notify_one();
}

void MovieStream::StopReading() {
  if (!reader_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  released_.notify_one();
  reader_.join();
}

void MovieStream::TakeBlock() {
  uint64_t block = nextBlock_++;
  std::unique_lock lock(mutex_);
  takenBlock_ = block;
  if (reader_.joinable()) {
    released_.notify_one();
    fetched_.wait(lock, [&] { return fetchedBlocks_ > block || readerDone_; });
  }
  if (fetchedBlocks_ <= block) {
    // Beyond the records of the index, or the reader stopped early: read here. The blocks it
    // had fetched are taken first, so the stream goes on where it left off.
    lock.unlock();
    StopReading();
    FetchBlock(block);
    lock.lock();
    fetchedBlocks_ = block + 1;
  }
  lock.unlock();
  const BlockSpan& span = spans_[block % kReadAheadBlocks];
  block_ = Slot(block);
  bufferStartSector_ = span.startSector;
  currentSector = span.startSector + span.sectors;
  position = 0;
}

void MovieStream::ReadBytes(uint8_t* destination, uint32_t n) {
  if (!bufferFilled) {
    readSector_ = currentSector;
    bool thread = readAhead.value_or(!drive_->IsImageFile()) && plannedBlocks_ > 0;
    slotCount_ = thread ? kReadAheadBlocks : 2;
    if (allocatedSlots_ < slotCount_) {
      slots_.reset(new uint8_t[size_t{slotCount_} * kReadAheadBytes]);
      allocatedSlots_ = slotCount_;
    }
    if (thread) {
      // Without a thread of its own the stream reads every block itself, as it would anyway.
      try {
        reader_ = std::thread(&MovieStream::ReadAhead, this);
      } catch (const std::system_error&) {
      }
    }
    TakeBlock();
    bufferFilled = true;
  }
  if (position + uint64_t{n} < kReadAheadBytes) {
    std::memcpy(destination, block_ + position, n);
    position += n;
    return;
  }
  uint32_t head = kReadAheadBytes - position;
  std::memcpy(destination, block_ + position, head);
  destination += head;
  uint32_t owed = n - head;
  TakeBlock();
  while (owed >= kReadAheadBytes) {
    std::memcpy(destination, block_, kReadAheadBytes);
    destination += kReadAheadBytes;
    owed -= kReadAheadBytes;
    TakeBlock();
  }
  std::memcpy(destination, block_, owed);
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
