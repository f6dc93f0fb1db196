#pragma once
// A movie's sectors as a sequential byte stream: the frame index, then the frame records
// through a 64 KiB read-ahead. Once the index is known, a reader thread fetches the records'
// 64 KiB blocks a few MiB ahead while the caller works, so that a slow drive reads all the
// time; every block holds exactly the bytes the plain read-ahead would have given.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "drive/disc_drive.h"
#include "engine/stop_flag.h"

namespace reelout {

// A movie's record sizes, in record order, without the terminating zero.
using FrameIndex = std::vector<uint32_t>;

inline constexpr uint32_t kReadAheadSectors = 32;
inline constexpr uint32_t kReadAheadBytes = kReadAheadSectors * kSectorSize;
// Blocks of 64 KiB the reader thread may hold ahead of the caller: 2 MiB.
inline constexpr uint32_t kReadAheadBlocks = 32;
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
  ~MovieStream();
  MovieStream(const MovieStream&) = delete;
  MovieStream& operator=(const MovieStream&) = delete;

  // stop, when given, is the job's: once it is up, the reader thread reads no further ahead.
  void StartMovie(CDiscDrive& drive, uint32_t startSector, uint32_t discSectorCount,
                  const StopFlag* stop = nullptr);
  IndexStatus ReadFrameIndex(FrameIndex& index);
  void ReadBytes(uint8_t* destination, uint32_t n);
  // Stops the reader thread and waits for it: from then on nothing reads the drive behind the
  // caller's back. Blocks still needed are then read as the caller asks for them.
  void StopReading();

  // Disc byte address of the next byte ReadBytes delivers; with discSectorCount it tells
  // whether a record still lies on the disc.
  uint64_t NextByteAddress() const;
  uint64_t BytesLeftOnDisc() const;

  // The sector behind the block ReadBytes is in, and the byte it reads next in that block.
  uint32_t currentSector = 0;
  uint32_t position = 0;
  bool bufferFilled = false;
  // Off, no reader thread runs: every block is read when ReadBytes reaches it, and reading and
  // rewriting take turns (the measure the overlap is judged by). Unset, the source decides: a
  // drive gets the thread, an image file does not, as the system's cache answers a read
  // sooner than another thread hands a block over (a movie takes 6 to 10% less time).
  std::optional<bool> readAhead;

 private:
  struct BlockSpan {
    uint32_t startSector = 0;
    uint32_t sectors = 0;  // how far the block moves the stream on
  };

  uint8_t* Slot(uint64_t block) {
    return slots_.get() + (block % slotCount_) * size_t{kReadAheadBytes};
  }
  IndexStatus ReadIndexSectors(FrameIndex& index);
  // Reads block `block` into its slot from readSector_ on, as the plain read-ahead would.
  void FetchBlock(uint64_t block);
  // Moves ReadBytes on to the next block, from the reader thread or read here.
  void TakeBlock();
  void ReadAhead();

  CDiscDrive* drive_ = nullptr;
  const StopFlag* jobStop_ = nullptr;
  uint32_t discSectorCount_ = 0;
  // The first sector the current block's byte 0 stands for.
  uint32_t bufferStartSector_ = 0;
  const uint8_t* block_ = nullptr;
  uint64_t nextBlock_ = 0;
  // Blocks the records of the indexed movie take, read by the reader thread.
  uint64_t plannedBlocks_ = 0;
  // The next sector a block is read from: the reader thread's while it runs.
  uint32_t readSector_ = 0;
  // Made for the first movie that needs them, left uninitialised: without a reader thread two
  // slots, the block read and the one before, whose bytes a short refill keeps.
  std::unique_ptr<uint8_t[]> slots_;
  uint32_t allocatedSlots_ = 0;
  uint32_t slotCount_ = kReadAheadBlocks;
  std::vector<BlockSpan> spans_;

  std::mutex mutex_;
  std::condition_variable fetched_;
  std::condition_variable released_;
  uint64_t fetchedBlocks_ = 0;  // blocks ready in their slots
  uint64_t takenBlock_ = 0;     // the block ReadBytes reads from: its slot stays as it is
  bool stop_ = false;
  bool readerDone_ = false;
  std::thread reader_;
};

}  // namespace reelout
