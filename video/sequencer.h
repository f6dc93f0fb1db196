#pragma once
// Picture sequencing: a video sequence for every picture size, a group of pictures per intra
// picture and per filler, temporal references, and the coded order in which each run of
// predicted pictures (B pictures) follows the reference picture that closes it.

#include <cstdint>

#include "video/picture.h"

namespace reelout {

struct SequencerState {
  int pendingCount = 0;       // predicted pictures in the temporary file, waiting
  bool sequenceOpen = false;  // a sequence header is in this movie's video file
  int sequenceWidthMb = 0;    // the size of the open sequence
  int sequenceHeightMb = 0;
  int lastWidthMb = 0;  // the last record's size, for the filler at the end
  int lastHeightMb = 0;
  bool sequenceHeaderAtStart = false;  // the video file begins with a sequence header
};

// activeDcPrecisionFlag is not sequencer state: it outlives the movie.
inline void ResetSequencer(SequencerState& state) {
  state = SequencerState{};
}

// One record, fields as read from its header; k counts the movie's records from 0. The reader
// is at the record's picture data. The context's activeDcPrecisionFlag is set here when a
// sequence opens.
void SequencePicture(SequencerState& state, PictureContext& context, bool isPal,
                     const PictureFields& fields, uint32_t k);
// The end of a movie after its first n records, whether it ran to its end or stopped there:
// whatever the state, the waiting pictures are closed and the stream ends.
void FinishVideo(SequencerState& state, PictureContext& context, bool isPal, uint32_t n);

}  // namespace reelout
