#pragma once
// Presentation times of the frames of an MPEG-2 video stream in coding order: a GOP header's
// time code gives the number of the GOP's first picture in display order, unless pictures up
// to that number were given already (then the GOP follows them), and a picture's temporal
// reference counts on from it. These are the times mkvmerge gives the same stream.

#include <cstdint>

#include "mux/mpeg2_frames.h"

namespace reelout {

// The length of a picture in whole nanoseconds, truncated as mkvmerge's default duration is,
// for a frame_rate_code; 0 for codes the standard does not give.
uint64_t FrameDurationNs(int frameRateCode);

// The picture number of a time code. Our rewriter counts 30 pictures a second in every
// edition, so that a PAL time code's pictures field runs to 29 as well; there is no drop-frame
// counting.
int64_t TimeCodePictures(const GopTimeCode& time);

class PresentationClock {
 public:
  // The display number of a frame, the frames given in coding order. A frame without a picture
  // (junk at the end) is given the number after the last one.
  int64_t Next(const Mpeg2Frame& frame);
  // One past the highest display number given.
  int64_t End() const { return end_; }

 private:
  int64_t gopStart_ = 0;
  int64_t end_ = 0;
};

}  // namespace reelout
