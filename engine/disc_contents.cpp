/*
 * Walks the chosen movies in index order, reads each one's frame index through one shared stream,
 * and sums its record sizes into frames, bytes and seconds.
 */
#include "engine/disc_contents.h"

#include "engine/movie_time.h"

namespace reelout {

MovieContents ContentsOf(const FrameIndex& index, IndexStatus status, const DiscEdition& edition) {
  MovieContents movie{.read = true, .index = status};
  // Totals stay zero though read is true, so HasNoFrames needs the status to tell this from an
  // empty index.
  if (status != IndexStatus::kComplete) return movie;
  movie.frames = static_cast<uint32_t>(index.size());
  for (uint32_t size : index) movie.bytes += size;
  movie.seconds = movie.frames / FrameRate(edition);
  return movie;
}

DiscContents ReadDiscContents(CDiscDrive& drive, const DiscEdition& edition,
                              const MovieSelection* which, const StopFlag* stop) {
  DiscContents contents;
  MovieStream stream;
  // Only the indexes are wanted, not the records after them.
  stream.readAhead = false;
  for (int i = 0; i < kMovieCount; ++i) {
    if (which && (*which)[i] != 1) continue;
    // Tested after the filter, so a stop following the last marked movie leaves stopped false.
    if (stop && stop->Requested()) {
      contents.stopped = true;
      break;
    }
    stream.StartMovie(drive, edition.startSectors[i], edition.sectorCount, stop);
    FrameIndex index;
    const IndexStatus status = stream.ReadFrameIndex(index);
    contents.movies[i] = ContentsOf(index, status, edition);
  }
  return contents;
}

}  // namespace reelout
