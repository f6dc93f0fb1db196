/*
 * Forwards a movie's records to the free sequencing functions, along with the state that
 * StartMovie resets.
 */
#include "video/video_rewriter.h"

namespace reelout {

void VideoRewriter::StartMovie(OutputFile& videoFile, OutputFile& pendingFile, bool isPal,
                               int movieNumber) {
  diagnostics_.StartMovie(movieNumber);
  videoWriter_.Start(videoFile);
  pendingWriter_.Start(pendingFile);
  started_ = true;
  isPal_ = isPal;
  ResetSequencer(sequencer_);
}

void VideoRewriter::SequencePicture(const PictureFields& fields, uint32_t k) {
  if (!started_) return;
  // Unqualified, the name would find this member, not the free function.
  reelout::SequencePicture(sequencer_, context_, isPal_, fields, k);
}

// Call once per movie: started_ stays set, so a repeat writes another sequence end code.
void VideoRewriter::FinishVideo(uint32_t n) {
  if (!started_) return;
  reelout::FinishVideo(sequencer_, context_, isPal_, n);
  diagnostics_.EndMovie();
}

}  // namespace reelout
