#pragma once
// The video rewriter as the engine sees it: one object that turns a movie's frame records, one
// after another, into an MPEG-2 video elementary stream. It owns the video state: the reader,
// the writers, the diagnostics streams, the sequencer and the DC precision that carries from
// movie to movie; the operations below it reach them through one context of references.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "io/output_file.h"
#include "video/bit_reader.h"
#include "video/bit_writer.h"
#include "video/diagnostics.h"
#include "video/picture.h"
#include "video/picture_fields.h"
#include "video/sequencer.h"

namespace reelout {

class VideoRewriter {
 public:
  VideoRewriter() = default;
  VideoRewriter(const VideoRewriter&) = delete;
  VideoRewriter& operator=(const VideoRewriter&) = delete;

  // Where the diagnostics go: out takes "MAI == 0x23 in B-frame", err every other one.
  void SetDiagnostics(std::FILE* out, std::FILE* err) { diagnostics_.SetStreams(out, err); }
  // The counts behind the summary of repeated diagnostics, for an engine that takes over a
  // movie's summary from another.
  VideoDiagnostics& Diagnostics() { return diagnostics_; }

  // The predicted pictures that wait for their reference picture stay in memory up to this
  // many bytes, far above a group of pictures; only beyond it do they go to a file.
  static constexpr size_t kPendingMemory = size_t{8} << 20;

  // The movie's files: the video file and the temporary file of predicted pictures, both
  // already opened by the engine (CreateTemporary(kPendingMemory) for the latter), bound to the
  // writers until
  // the next movie. Resets the sequencer; activeDcPrecisionFlag keeps its value across movies
  // and jobs. movieNumber (from 1) names the movie in the summary of repeated diagnostics.
  void StartMovie(OutputFile& videoFile, OutputFile& pendingFile, bool isPal, int movieNumber = 0);

  // The engine calls bitReader.StartReading(record + 16, 0, recordEnd) before each record.
  BitReader bitReader;

  // One frame record in FrameIndex order; k counts from 0. Intra pictures reach the video file
  // at once, predicted pictures after the next reference picture. Before StartMovie: nothing.
  void SequencePicture(const PictureFields& fields, uint32_t k);
  // After the movie's first n records, whether it ran to its end or stopped there: waiting
  // pictures, sequence end code, the real bit rate, and the summary of the diagnostics.
  void FinishVideo(uint32_t n);

  // The DC precision of the last sequence opened: 0 for 8 bits, 1 for 10 bits.
  int ActiveDcPrecisionFlag() const { return activeDcPrecisionFlag_; }
  // For an engine that takes over a movie in another engine's place.
  void SetActiveDcPrecisionFlag(int flag) { activeDcPrecisionFlag_ = flag ? 1 : 0; }

 private:
  BitWriter videoWriter_;
  BitWriter pendingWriter_;
  VideoDiagnostics diagnostics_;
  int activeDcPrecisionFlag_ = 0;
  PictureContext context_{bitReader, videoWriter_, pendingWriter_, diagnostics_,
                          activeDcPrecisionFlag_};
  SequencerState sequencer_;
  bool started_ = false;
  bool isPal_ = false;
};

}  // namespace reelout
