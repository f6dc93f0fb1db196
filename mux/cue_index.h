#pragma once
// The Cues of a segment: a cue point for every key frame, written as the clusters are and kept
// in a temporary file beyond a megabyte, so that a long movie's index does not grow memory.

#include <cstdint>

#include "io/output_file.h"

namespace reelout {

class CueIndex {
 public:
  bool Open();
  // A key frame at `time` (timestamp-scale units) of `track`, in the cluster at
  // `clusterPosition` (from the segment's data) at `relativePosition` within its data.
  void Add(uint64_t time, uint64_t track, uint64_t clusterPosition, uint64_t relativePosition);
  bool Empty() const { return points_ == 0; }
  // The Cues element, appended to `file`.
  void WriteTo(OutputFile& file);
  bool Failed() const { return points_file_.Failed(); }

 private:
  OutputFile points_file_;
  uint64_t points_ = 0;
};

}  // namespace reelout
