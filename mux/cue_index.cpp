/*
 * Encodes each cue point in full as it is added and appends it to a temporary file, so WriteTo
 * needs just an id, the total length and a copy. Open comes first, then Add, then WriteTo.
 */
#include "mux/cue_index.h"

#include "mux/ebml_writer.h"
#include "mux/matroska_ids.h"

namespace reelout {

using namespace matroska;

namespace {
constexpr size_t kMemoryBound = 1 << 20;
}  // namespace

bool CueIndex::Open() {
  points_ = 0;
  return points_file_.CreateTemporary(kMemoryBound);
}

void CueIndex::Add(uint64_t time, uint64_t track, uint64_t clusterPosition,
                   uint64_t relativePosition) {
  EbmlBuffer position;
  position.PutUnsigned(kCueTrack, track);
  position.PutUnsigned(kCueClusterPosition, clusterPosition);
  position.PutUnsigned(kCueRelativePosition, relativePosition);
  EbmlBuffer point;
  point.PutUnsigned(kCueTime, time);
  point.PutMaster(kCueTrackPositions, position);
  EbmlBuffer element;
  element.PutMaster(kCuePoint, point);
  points_file_.Write(element.Bytes().data(), element.Size());
  ++points_;
}

void CueIndex::WriteTo(OutputFile& file) {
  EbmlBuffer head;
  head.PutId(kCues);
  // Points are only ever appended, so the write position is their total size.
  head.PutSize(points_file_.Position());
  file.Write(head.Bytes().data(), head.Size());
  points_file_.AppendTo(file);
}

}  // namespace reelout
