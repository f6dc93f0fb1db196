/*
 * Muxes a video stream and one or two sound streams into one Matroska file. OpenSources comes
 * first, because the track entries that MatroskaWriter::Begin writes are filled from the opened
 * readers. WriteBlocks then lets the video set the pace, putting waiting sound blocks in before
 * each frame, and Finish completes the file. Read failures are looked at only after that.
 */
#include "mux/movie_muxer.h"

#include <functional>
#include <limits>
#include <vector>

#include "mux/block_sources.h"
#include "mux/matroska_writer.h"
#include "mux/track_entries.h"

namespace reelout {
namespace {

constexpr int64_t kSecondNs = 1000000000;
constexpr int kPalFrameRateCode = 3;
constexpr int kNtscFrameRateCode = 4;

VideoTrackFormat VideoFormat(const VideoBlocks& video) {
  VideoTrackFormat format;
  format.codecPrivate = video.SequenceHeader();
  format.pixelWidth = video.Sequence().horizontalSize;
  format.pixelHeight = video.Sequence().verticalSize;
  // Works from the pixel sizes, so they must be set before this call.
  DisplaySize(video.Sequence().aspectRatioInformation, format.pixelWidth, format.pixelHeight,
              format.displayWidth, format.displayHeight);
  format.defaultDurationNs = video.FrameDurationNs();
  return format;
}

AudioTrackFormat PcmFormat(const WavFormat& wav) {
  AudioTrackFormat format;
  format.sampleRate = wav.sampleRate;
  format.channels = wav.channels;
  format.bitDepth = wav.bitsPerSample;
  return format;
}

AudioTrackFormat Ac3Format(const Ac3Frame& frame) {
  AudioTrackFormat format;
  format.sampleRate = frame.sampleRate;
  format.channels = frame.channels;
  // Multiplying before dividing keeps the precision: 1536 samples at 48000 Hz give 32000000 ns.
  // The division truncates, and the sample rate must not be zero.
  format.defaultDurationNs =
      static_cast<uint64_t>(kAc3SamplesPerFrame * kSecondNs / frame.sampleRate);
  return format;
}

// A sound track's next block, waiting for its turn.
struct Lane {
  uint64_t track;
  std::function<bool(MuxBlock&)> next;
  MuxBlock block;
  bool waiting = false;
};

// The sound's blocks that begin before `limit`, earliest first: the sound runs alongside the
// video frames written after them.
void WriteSoundBefore(int64_t limit, std::vector<Lane>& lanes, MatroskaWriter& writer) {
  for (;;) {
    Lane* earliest = nullptr;
    for (Lane& lane : lanes) {
      // A block that begins exactly at the limit stays back, so the video frame of that time goes
      // first.
      if (!lane.waiting || lane.block.timestampNs >= limit) continue;
      // On equal timestamps the lane listed first wins, which puts PCM ahead of AC-3.
      if (!earliest || lane.block.timestampNs < earliest->block.timestampNs) earliest = &lane;
    }
    if (!earliest) return;
    writer.Add(earliest->track, earliest->block);
    // Refills the same block, which is possible because Add has already copied its bytes into the
    // cluster. At the end of a track the lane stops waiting and is passed over from then on.
    earliest->waiting = earliest->next(earliest->block);
  }
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

struct Sources {
  VideoBlocks video;
  PcmBlocks pcm;
  Ac3Blocks ac3;
  bool Failed() const { return video.Failed() || pcm.Failed() || ac3.Failed(); }
};

// Opens the files and reads what the track entries need.
bool OpenSources(const MuxInput& input, OutputSink& sink, Sources& sources, MovieTracks& tracks,
                 std::string* why) {
  const uint64_t assumedFrame = FrameDurationNs(input.pal ? kPalFrameRateCode : kNtscFrameRateCode);
  if (!sources.video.Open(sink, input.video, assumedFrame, why) ||
      !sources.pcm.Open(sink, input.wav, why)) {
    return false;
  }
  if (!input.ac3.empty() && !sources.ac3.Open(sink, input.ac3)) {
    *why = "cannot read the AC-3 sound";
    return false;
  }
  tracks = MovieTracks{VideoFormat(sources.video), PcmFormat(sources.pcm.Format()), std::nullopt};
  // A source with no AC-3 gets no track entry, and without the entry MuxMovie asks for no lane
  // either.
  if (!sources.ac3.Empty()) tracks.ac3 = Ac3Format(sources.ac3.Format());
  return true;
}

// Every block, the video's frames in coding order with the sound beside them.
void WriteBlocks(Sources& sources, bool ac3, MatroskaWriter& writer, const OutputFile& mkv) {
  std::vector<Lane> lanes;
  lanes.push_back({kPcmTrack, [&](MuxBlock& block) { return sources.pcm.Next(block); }, {}});
  if (ac3)
    lanes.push_back({kAc3Track, [&](MuxBlock& block) { return sources.ac3.Next(block); }, {}});
  // Each lane needs its first block before the loop: WriteSoundBefore skips a lane that is not
  // waiting and would never fill it.
  for (Lane& lane : lanes) lane.waiting = lane.next(lane.block);
  MuxBlock frame;
  while (!mkv.Failed() && sources.video.Next(frame)) {
    // Timestamps may step back in coding order. With frames at 0, 120 and 40 ms, the sound before
    // 120 ms is written ahead of the second frame, and the third finds none left to write.
    WriteSoundBefore(frame.timestampNs, lanes, writer);
    writer.Add(kVideoTrack, frame);
  }
  // Sound that runs on past the last frame is written here.
  WriteSoundBefore(std::numeric_limits<int64_t>::max(), lanes, writer);
}

}  // namespace

bool MuxMovie(const MuxInput& input, OutputFile& mkv, std::string* error) {
  Sources sources;
  MovieTracks tracks;
  std::string why;
  if (!OpenSources(input, mkv.Sink(), sources, tracks, &why)) return Fail(error, why);
  MatroskaWriter writer(mkv);
  if (!writer.Begin(input.title, tracks)) return Fail(error, "cannot write " + mkv.Name());
  WriteBlocks(sources, tracks.ac3.has_value(), writer, mkv);
  const bool written = writer.Finish();
  // Asked before the write result, so when both reading and writing failed the error names the
  // reading.
  if (sources.Failed()) return Fail(error, "cannot read the movie's files");
  if (!written) return Fail(error, "cannot write " + mkv.Name());
  return true;
}

}  // namespace reelout
