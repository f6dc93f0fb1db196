#include "mux/block_sources.h"

#include <algorithm>

#include "mux/matroska_ids.h"

namespace reelout {
namespace {

// Records are a few hundred kilobytes; a frame far beyond that is not one, and must not make
// the muxer hold the whole file.
constexpr size_t kMaxFrameBytes = 64 << 20;
constexpr int64_t kSecondNs = 1000000000;
constexpr size_t kPcmBlockFrames = 1920;  // 40 ms at 48 kHz

// Feeds a splitter from a file until it has a frame: false at the end, or on a failure (then
// `failed`), which a frame beyond all bounds is too.
template <class Splitter, class Frame>
bool PullFrame(FileReader& reader, Splitter& splitter, Frame& frame, bool& ended, bool& failed) {
  while (!splitter.Next(frame)) {
    if (ended || failed) return false;
    std::span<const uint8_t> block = reader.Read();
    failed = reader.Failed() || splitter.Buffered() > kMaxFrameBytes;
    if (failed) return false;
    if (block.empty()) {
      splitter.Finish();
      ended = true;
    } else {
      splitter.Push(block);
    }
  }
  return true;
}

uint8_t VideoFlags(PictureCodingType type) {
  if (type == PictureCodingType::kIntra) return matroska::kKeyFrame;
  return type == PictureCodingType::kBidirectional ? matroska::kDiscardable : 0;
}

}  // namespace

bool VideoBlocks::Open(const std::filesystem::path& path, uint64_t assumedFrameDurationNs,
                       std::string* error) {
  Mpeg2Frame frame;
  if (!reader_.Open(path) || !Pull(frame)) {
    *error = "cannot read the video";
    return false;
  }
  if (!frame.sequence || frame.type == PictureCodingType::kNone) {
    *error = "the video does not start with a sequence header and a picture";
    return false;
  }
  sequence_ = *frame.sequence;
  frameDurationNs_ = reelout::FrameDurationNs(sequence_.frameRateCode);
  if (frameDurationNs_ == 0) frameDurationNs_ = assumedFrameDurationNs;
  if (sequence_.horizontalSize == 0 || sequence_.verticalSize == 0) {
    *error = "the video's sequence header gives no picture size";
    return false;
  }
  std::span<const uint8_t> header = frame.bytes.subspan(sequence_.offset, sequence_.size);
  sequenceHeader_.assign(header.begin(), header.end());
  currentSequence_ = sequenceHeader_;
  first_ = frame;
  return true;
}

bool VideoBlocks::Pull(Mpeg2Frame& frame) {
  return PullFrame(reader_, splitter_, frame, ended_, failed_);
}

bool VideoBlocks::Next(MuxBlock& block) {
  Mpeg2Frame frame;
  if (first_) {
    frame = *first_;
    first_.reset();
  } else if (!Pull(frame)) {
    return false;
  }
  block.bytes = frame.bytes;
  block.timestampNs = clock_.Next(frame) * static_cast<int64_t>(frameDurationNs_);
  block.durationNs = static_cast<int64_t>(frameDurationNs_);
  block.flags = VideoFlags(frame.type);
  block.codecState = {};
  if (frame.sequence && frame.type == PictureCodingType::kIntra) {
    std::span<const uint8_t> header =
        frame.bytes.subspan(frame.sequence->offset, frame.sequence->size);
    if (!std::ranges::equal(header, currentSequence_)) {
      // Players learn of a change of picture size from the container, as mkvmerge tells them.
      currentSequence_.assign(header.begin(), header.end());
      block.codecState = header;
    }
  }
  return true;
}

bool PcmBlocks::Open(const std::filesystem::path& path, std::string* error) {
  std::span<const uint8_t> head = reader_.Open(path) ? reader_.Read() : std::span<const uint8_t>();
  if (head.empty()) {
    *error = "cannot read the sound";
    return false;
  }
  if (!ReadWavFormat(head, format_, error)) return false;
  std::span<const uint8_t> samples = head.subspan(format_.dataOffset);
  samples = samples.first(std::min<uint64_t>(samples.size(), format_.dataSize));
  window_.Append(samples);
  left_ = format_.dataSize - samples.size();
  return true;
}

bool PcmBlocks::Next(MuxBlock& block) {
  const size_t frameBytes = static_cast<size_t>(format_.channels) * 2;
  const size_t blockBytes = kPcmBlockFrames * frameBytes;
  while (window_.PendingSize() < blockBytes && left_ > 0) {
    std::span<const uint8_t> read =
        reader_.Read(static_cast<size_t>(std::min<uint64_t>(left_, FileReader::kBlockSize)));
    if (read.empty()) break;  // the file ends before the size its header gives
    window_.Append(read);
    left_ -= read.size();
  }
  const size_t whole = std::min(window_.PendingSize(), blockBytes) / frameBytes;
  if (whole == 0 || reader_.Failed()) return false;
  block.bytes = window_.Take(whole * frameBytes);
  block.timestampNs = static_cast<int64_t>(framesDone_) * kSecondNs / format_.sampleRate;
  framesDone_ += whole;
  block.durationNs =
      static_cast<int64_t>(framesDone_) * kSecondNs / format_.sampleRate - block.timestampNs;
  block.flags = matroska::kKeyFrame;
  return true;
}

bool Ac3Blocks::Open(const std::filesystem::path& path) {
  if (!reader_.Open(path)) return false;
  Ac3Frame frame;
  if (Pull(frame)) {
    first_ = frame;
    format_ = frame;
  }
  return !failed_;
}

bool Ac3Blocks::Pull(Ac3Frame& frame) {
  return PullFrame(reader_, splitter_, frame, ended_, failed_);
}

bool Ac3Blocks::Next(MuxBlock& block) {
  Ac3Frame frame;
  if (first_) {
    frame = *first_;
    first_.reset();
  } else if (!Pull(frame)) {
    return false;
  }
  block.bytes = frame.bytes;
  const int64_t samples = int64_t{kAc3SamplesPerFrame};
  block.timestampNs = frames_ * samples * kSecondNs / format_.sampleRate;
  ++frames_;
  block.durationNs = frames_ * samples * kSecondNs / format_.sampleRate - block.timestampNs;
  block.flags = matroska::kKeyFrame;
  return true;
}

}  // namespace reelout
