#pragma once
// A Matroska file written as it goes: the EBML header, a segment with its seek head, info and
// tracks, then clusters as they fill, the cues at the end, and last the sizes and the duration
// patched in place. Memory holds one cluster, built as it will be written, whatever the
// movie's length.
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
  // A block already in cluster_, whose relative timestamp waits for the cluster's own.
  struct PendingBlock {
    int64_t timestamp;
    size_t headAt;       // where the block starts in cluster_
    size_t timestampAt;  // and its relative timestamp
    bool cue;
  };
  bool Fits(uint64_t track, const MuxBlock& block, int64_t timestamp) const;
  void PutBlock(uint64_t track, const MuxBlock& block, int64_t timestamp);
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
  // Room for the cluster's head, then its blocks, heads and bytes, in the file's order: the
  // cluster goes to the file in one write, its bytes copied once.
  EbmlBuffer cluster_;
  size_t payloadBytes_ = 0;                     // frame and codec state bytes in cluster_
  int64_t clusterFirst_ = 0, clusterLast_ = 0;  // timestamps of the cluster's blocks
  int64_t endNs_ = 0;
};

}  // namespace reelout
