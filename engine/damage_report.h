#pragma once
// Sectors a movie could not read, told in the movie's own terms: which of its frames they fell
// in, and when those frames are shown.

#include <cstdint>
#include <optional>
#include <string>

#include "drive/disc_drive.h"
#include "engine/movie_stream.h"

namespace reelout {

// Frame records, 0-based, first to last inclusive.
struct FrameSpan {
  uint32_t first = 0;
  uint32_t last = 0;
};

// Where a movie's frame records lie: its index, and the sector its first record starts at
// (the one after the index).
struct RecordLayout {
  const FrameIndex* index = nullptr;
  uint32_t firstRecordSector = 0;
};

// The records that the sectors firstLba ... lastLba touch; nothing when the stretch begins
// before the records (the index itself was hit, so the records' places are not known) or lies
// wholly beyond them.
std::optional<FrameSpan> FramesInSectors(const RecordLayout& layout, uint32_t firstLba,
                                         uint32_t lastLba);

// "Movie 05: 3 sectors could not be read from the disc (LBA 10, 11, 12); frames 2490–2492
// (1:23.0–1:23.1) may be damaged.", naming the first few sectors; "...; its files may be
// damaged." when the frames are not known. index 0 ... 52.
std::string UnreadSectorsMessage(int index, const CDiscDrive& drive, const RecordLayout& layout,
                                 double frameRate);

}  // namespace reelout
