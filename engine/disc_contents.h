#pragma once
// What a checked disc holds, read from the movies' frame indexes alone (a few sectors each):
// every movie's frames, length and size, for a front end to show before any job. Toolkit-free;
// ReadDiscContents reads the drive it is given on the calling thread, so a front end runs it
// on its worker thread (never beside a job on the same drive) and may stop it from any other.

#include <array>
#include <cstdint>

#include "drive/disc_drive.h"
#include "engine/catalogue.h"
#include "engine/movie_selection.h"
#include "engine/movie_stream.h"
#include "engine/stop_flag.h"

namespace reelout {

struct MovieContents {
  bool read = false;  // its index was read; false for a movie not asked for or not reached
  IndexStatus index = IndexStatus::kComplete;  // a damaged index (no end) gives no frames
  uint32_t frames = 0;                         // its frame records
  uint64_t bytes = 0;                          // the frame records together
  double seconds = 0;                          // frames at the edition's frame rate

  // A movie whose index was read and holds no frame: the disc holds nothing of it.
  bool HasNoFrames() const { return read && index == IndexStatus::kComplete && frames == 0; }
};

struct DiscContents {
  std::array<MovieContents, kMovieCount> movies{};
  bool stopped = false;  // the stop came before every movie asked for was read

  // The bytes of the movies read: those of a job over them.
  uint64_t Bytes() const {
    uint64_t bytes = 0;
    for (const MovieContents& movie : movies) bytes += movie.bytes;
    return bytes;
  }
};

// Reads the index of every movie that `which` marks (1), or of all 53 when it is null, from
// the disc of edition (as CheckDisc found it). Between movies it gives up when stop is up.
DiscContents ReadDiscContents(CDiscDrive& drive, const DiscEdition& edition,
                              const MovieSelection* which = nullptr,
                              const StopFlag* stop = nullptr);

// The contents of one movie from its index, at the edition's frame rate.
MovieContents ContentsOf(const FrameIndex& index, IndexStatus status, const DiscEdition& edition);

}  // namespace reelout
