#include "video/video_rewriter.h"

namespace reelout {

void VideoRewriter::StartMovie(OutputFile& videoFile, OutputFile& pendingFile, bool isPal) {
  videoFile_ = &videoFile;
  pendingFile_ = &pendingFile;
  isPal_ = isPal;
  writer_.Discard();
  ResetSequencer(sequencer_);
}

PictureContext VideoRewriter::Context() {
  elements_.diagnostics = diagnosticsErr;
  return PictureContext{elements_, *videoFile_, *pendingFile_, diagnosticsOut,
                        activeDcPrecisionFlag};
}

void VideoRewriter::SequencePicture(const PictureFields& fields, uint32_t k) {
  if (!videoFile_) return;
  PictureContext context = Context();
  reelout::SequencePicture(sequencer_, context, activeDcPrecisionFlag, isPal_, fields, k);
}

void VideoRewriter::FinishVideo(uint32_t n) {
  if (!videoFile_) return;
  PictureContext context = Context();
  reelout::FinishVideo(sequencer_, context, isPal_, n);
}

}  // namespace reelout
