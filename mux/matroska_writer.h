#pragma once
// A Matroska file written as it goes: the EBML header, a segment with its seek head, info and
// tracks, then clusters as they fill, the cues at the end, and last the sizes and the duration
// patched in place. Memory holds one cluster, whatever the movie's length.
//
// Timestamps are kept in milliseconds (a timestamp scale of 1 000 000 ns), rounded from the
// blocks' nanoseconds to the nearest. Nothing of the run goes into the file, no date and no
// random UID, so the same streams make the same bytes on every system.

#include <cstdint>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "mux/block_sources.h"
#include "mux/cue_index.h"
#include "mux/ebml_writer.h"
#include "mux/matroska_ids.h"
#include "mux/track_entries.h"

namespace reelout {

inline constexpr uint64_t kTimestampScaleNs = 1000000;

// A SimpleBlock's element ID and size, track number, relative timestamp and flags: what
// precedes its frame's bytes. `id` kBlock gives a Block's, inside a BlockGroup.
void PutSimpleBlockHeader(EbmlBuffer& out, uint64_t track, int16_t relativeTimestamp, uint8_t flags,
                          size_t frameBytes, uint32_t id = matroska::kSimpleBlock);

class MatroskaWriter {
 public:
  explicit MatroskaWriter(OutputFile& file) : file_(file) {}

  // Writes everything before the first cluster; false when the cue index cannot be made.
  bool Begin(const std::string& title, const MovieTracks& tracks);
  // A block of a track, in the order the file gives them. A key frame of the video opens a
  // cluster, and its cue.
  void Add(uint64_t track, const MuxBlock& block);
  // The last cluster, the cues and the patches; false when a write failed at any point.
  bool Finish();

 private:
  struct PendingBlock {
    uint64_t track;
    int64_t timestamp;
    uint8_t flags;
    size_t offset, size;  // in payload_
    size_t stateSize;     // a codec state after the frame's bytes in payload_, or 0
  };
  // What goes before a block's frame bytes, and between them and its codec state.
  struct BlockHeads {
    EbmlBuffer frame, state;
    size_t Size() const { return frame.Size() + state.Size(); }
  };
  BlockHeads Heads(const PendingBlock& block) const;
  bool Fits(const PendingBlock& block) const;
  void WriteCluster();
  void Patch(uint64_t position, const std::vector<uint8_t>& bytes);
  void PatchUnsigned(uint64_t position, uint64_t value);

  OutputFile& file_;
  CueIndex cues_;
  uint64_t segmentData_ = 0;  // where the segment's data starts: positions count from here
  uint64_t durationValue_ = 0;
  uint64_t cuesSeek_ = 0;  // the Seek entry of the cues, its position value last
  size_t cuesSeekLength_ = 0;
  std::vector<PendingBlock> blocks_;
  std::vector<uint8_t> payload_;
  int64_t clusterFirst_ = 0, clusterLast_ = 0;  // timestamps of the cluster's blocks
  int64_t endNs_ = 0;
};

}  // namespace reelout
