#pragma once
// The movie's files turned into timed blocks for their tracks: the .m2v's frames with their
// presentation times, the WAV's samples in blocks of 40 ms, the .ac3's sync frames. Each source
// reads its file in blocks, through the sink it was written into, and holds only the frame it is
// splitting.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "mux/ac3_frames.h"
#include "mux/file_reader.h"
#include "mux/mpeg2_frames.h"
#include "mux/presentation_times.h"
#include "mux/split_file.h"
#include "mux/wav_format.h"

namespace reelout {

struct MuxBlock {
  std::span<const uint8_t> bytes;  // valid until the source's next block
  int64_t timestampNs = 0;
  int64_t durationNs = 0;
  uint8_t flags = 0;  // the SimpleBlock flags: key frame, discardable
  // A key frame that opens a sequence unlike the one before: its sequence header and
  // extensions, which the block carries as its new codec state. Empty otherwise.
  std::span<const uint8_t> codecState;
};

class VideoBlocks {
 public:
  // Opens the stream and reads its first frame, which must hold a sequence header and a
  // picture. The frame length given is the one used when the stream's frame rate code is not
  // one of the standard's.
  bool Open(OutputSink& sink, const std::filesystem::path& path, uint64_t assumedFrameDurationNs,
            std::string* error);
  const SequenceFields& Sequence() const { return sequence_; }
  // The first sequence header with its extensions.
  const std::vector<uint8_t>& SequenceHeader() const { return sequenceHeader_; }
  uint64_t FrameDurationNs() const { return frameDurationNs_; }
  // False at the end or on a failure (then Failed).
  bool Next(MuxBlock& block);
  bool Failed() const { return file_.Failed(); }

 private:
  // The sequence header of an intra frame that differs from the last one, or nothing.
  std::span<const uint8_t> NewSequence(const Mpeg2Frame& frame);

  SplitFile<Mpeg2FrameSplitter, Mpeg2Frame> file_;
  PresentationClock clock_;
  SequenceFields sequence_;
  std::vector<uint8_t> sequenceHeader_;
  std::vector<uint8_t> currentSequence_;  // the last sequence header seen
  uint64_t frameDurationNs_ = 0;
};

class PcmBlocks {
 public:
  bool Open(OutputSink& sink, const std::filesystem::path& path, std::string* error);
  const WavFormat& Format() const { return format_; }
  bool Next(MuxBlock& block);
  bool Failed() const { return reader_.Failed(); }

 private:
  FileReader reader_;
  StreamWindow window_;
  WavFormat format_;
  uint64_t left_ = 0;        // sample bytes not yet read from the file
  uint64_t extra_ = 0;       // bytes read past the samples, at the window's end
  uint64_t framesDone_ = 0;  // sample frames handed out
};

class Ac3Blocks {
 public:
  // False when the file cannot be read; Empty when it holds no AC-3 frame whose header is whole.
  bool Open(OutputSink& sink, const std::filesystem::path& path);
  bool Empty() const { return format_.sampleRate == 0; }
  // The format of the first frame.
  const Ac3Frame& Format() const { return format_; }
  bool Next(MuxBlock& block);
  bool Failed() const { return file_.Failed(); }

 private:
  SplitFile<Ac3FrameSplitter, Ac3Frame> file_;
  Ac3Frame format_;
  int64_t frames_ = 0;
};

}  // namespace reelout
