/*
 * Turns a movie's video, PCM and AC-3 files into blocks with times in nanoseconds. For each source
 * Open comes first and settles the format that Next relies on. Next then hands out one block per
 * call until it returns false, when Failed tells an error from the end. Sound times come from
 * running counts rather than summed durations, so rounding does not build up.
 */
#include "mux/block_sources.h"

#include <algorithm>

#include "mux/matroska_ids.h"

namespace reelout {
namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr size_t kPcmBlockFrames = 1920;  // 40 ms at 48 kHz

// Predicted pictures get no flag: decoding cannot start at them, and others may depend on them, so
// they cannot be dropped.
uint8_t VideoFlags(PictureCodingType type) {
  if (type == PictureCodingType::kIntra) return matroska::kKeyFrame;
  return type == PictureCodingType::kBidirectional ? matroska::kDiscardable : 0;
}

}  // namespace

bool VideoBlocks::Open(OutputSink& sink, const std::filesystem::path& path,
                       uint64_t assumedFrameDurationNs, std::string* error) {
  if (!file_.Open(sink, path)) {
    *error = "cannot read the video";
    return false;
  }
  const std::optional<Mpeg2Frame>& frame = file_.First();
  if (!frame || !frame->sequence || frame->type == PictureCodingType::kNone) {
    *error = "the video does not start with a sequence header and a picture";
    return false;
  }
  sequence_ = *frame->sequence;
  frameDurationNs_ = reelout::FrameDurationNs(sequence_.frameRateCode);
  if (frameDurationNs_ == 0) frameDurationNs_ = assumedFrameDurationNs;
  if (sequence_.horizontalSize == 0 || sequence_.verticalSize == 0) {
    *error = "the video's sequence header gives no picture size";
    return false;
  }
  std::span<const uint8_t> header = frame->bytes.subspan(sequence_.offset, sequence_.size);
  sequenceHeader_.assign(header.begin(), header.end());
  // Seeded with the opening header, so a stream that merely repeats it carries no new codec state.
  currentSequence_ = sequenceHeader_;
  return true;
}

bool VideoBlocks::Next(MuxBlock& block) {
  Mpeg2Frame frame;
  if (!file_.Next(frame)) return false;
  block.bytes = frame.bytes;
  block.timestampNs = clock_.Next(frame) * static_cast<int64_t>(frameDurationNs_);
  block.durationNs = static_cast<int64_t>(frameDurationNs_);
  block.flags = VideoFlags(frame.type);
  block.codecState = NewSequence(frame);
  return true;
}

// Players learn of a change of picture size from the container, as mkvmerge tells them.
std::span<const uint8_t> VideoBlocks::NewSequence(const Mpeg2Frame& frame) {
  if (!frame.sequence || frame.type != PictureCodingType::kIntra) return {};
  std::span<const uint8_t> header =
      frame.bytes.subspan(frame.sequence->offset, frame.sequence->size);
  // The comparison is with the last header seen, not the first: headers A, B, A report B and then
  // A again.
  if (std::ranges::equal(header, currentSequence_)) return {};
  currentSequence_.assign(header.begin(), header.end());
  return header;
}

bool PcmBlocks::Open(OutputSink& sink, const std::filesystem::path& path, std::string* error) {
  if (reader_.Open(sink, path)) window_.Added(reader_.Read(window_.Room(FileReader::kBlockSize)));
  std::span<const uint8_t> head = window_.Pending();
  if (head.empty()) {
    *error = "cannot read the sound";
    return false;
  }
  if (!ReadWavFormat(head, format_, error)) return false;
  // The single read above may run past a short data chunk: with 1000 sample bytes and 1200 read
  // after the header, left_ becomes 0 and extra_ 200.
  const uint64_t read = head.size() - format_.dataOffset;
  window_.Take(static_cast<size_t>(format_.dataOffset));
  // Bytes past the data chunk are not samples.
  left_ = format_.dataSize - std::min(read, format_.dataSize);
  extra_ = read - std::min(read, format_.dataSize);
  return true;
}

bool PcmBlocks::Next(MuxBlock& block) {
  const size_t frameBytes = static_cast<size_t>(format_.channels) * 2;
  const size_t blockBytes = kPcmBlockFrames * frameBytes;
  // extra_ is above zero only when left_ is 0, so no samples are ever appended behind the extra
  // bytes.
  while (window_.PendingSize() - extra_ < blockBytes && left_ > 0) {
    const auto size = static_cast<size_t>(std::min<uint64_t>(left_, FileReader::kBlockSize));
    const size_t got = reader_.Read(window_.Room(size), size);
    if (got == 0) break;  // the file ends before the size its header gives
    window_.Added(got);
    left_ -= got;
  }
  // Rounds down to whole sample frames: 7 last bytes of stereo give one frame of 4, and the other
  // 3 are dropped.
  const size_t whole = std::min(window_.PendingSize() - extra_, blockBytes) / frameBytes;
  if (whole == 0 || reader_.Failed()) return false;
  block.bytes = window_.Take(whole * frameBytes);
  block.timestampNs = static_cast<int64_t>(framesDone_) * kSecondNs / format_.sampleRate;
  framesDone_ += whole;
  // Taken as the gap to the next timestamp so that blocks meet exactly: at 44.1 kHz the first full
  // block lasts 43537414 ns and the second 43537415.
  block.durationNs =
      static_cast<int64_t>(framesDone_) * kSecondNs / format_.sampleRate - block.timestampNs;
  block.flags = matroska::kKeyFrame;
  return true;
}

bool Ac3Blocks::Open(OutputSink& sink, const std::filesystem::path& path) {
  if (!file_.Open(sink, path)) return false;
  // A stream that ends inside its first header has no rate to time a frame by: no track.
  if (file_.First() && file_.First()->sampleRate > 0) format_ = *file_.First();
  return true;
}

bool Ac3Blocks::Next(MuxBlock& block) {
  Ac3Frame frame;
  if (!file_.Next(frame)) return false;
  block.bytes = frame.bytes;
  const int64_t samples = int64_t{kAc3SamplesPerFrame};
  // Needs Empty() to be false, as the rate divides here. The first frame's rate times every frame:
  // 32 ms each at 48 kHz.
  block.timestampNs = frames_ * samples * kSecondNs / format_.sampleRate;
  ++frames_;
  block.durationNs = frames_ * samples * kSecondNs / format_.sampleRate - block.timestampNs;
  block.flags = matroska::kKeyFrame;
  return true;
}

}  // namespace reelout
