// Elementary streams split into the frames of their Matroska blocks, whatever the blocks they
// are read in, and the presentation times of the video's frames.

#include <gtest/gtest.h>

#include <algorithm>

#include "mux/ac3_frames.h"
#include "mux/mpeg2_frames.h"
#include "mux/presentation_times.h"
#include "tests/mux/synthetic_streams.h"

namespace reelout {
namespace {

using namespace testing;

// Owns a copy of the bytes the splitter gave, so frames can be collected across calls of Next and
// compared as a whole list through the defaulted operator==.
struct SplitFrame {
  Bytes bytes;
  PictureCodingType type;
  int temporalReference;
  bool operator==(const SplitFrame&) const = default;
};

// The frames of a stream read `block` bytes at a time.
std::vector<SplitFrame> SplitVideo(const Bytes& stream, size_t block) {
  Mpeg2FrameSplitter splitter;
  std::vector<SplitFrame> frames;
  Mpeg2Frame frame;
  // Each block is pushed and drained before the next one is read. Once `at` reaches the end,
  // Finish runs once, what is left is drained and the loop returns. An empty stream goes straight
  // to Finish.
  for (size_t at = 0;; at += block) {
    if (at < stream.size()) {
      splitter.Push(std::span(stream).subspan(at, std::min(block, stream.size() - at)));
    } else {
      splitter.Finish();
    }
    while (splitter.Next(frame)) {
      frames.push_back(
          {Bytes(frame.bytes.begin(), frame.bytes.end()), frame.type, frame.temporalReference});
    }
    if (at >= stream.size()) return frames;
  }
}

// Blocks of 1, 2 and 3 bytes are shorter than a four-byte start code, so a code is spread over
// several pushes. 4096 takes each stream of these tests in a single push.
constexpr size_t kBlockSizes[] = {1, 2, 3, 5, 4096};

TEST(Mpeg2Frames, HeadersGoWithTheirPictureAndTheLastEndCodeWithTheLastFrame) {
  // All of this is one frame: the two slices have start codes of their own, but those do not open
  // a new frame.
  const Bytes first = Join({SequenceHeader(192, 160), SequenceExtension(), GopHeader(0, true),
                            PictureHeader(2, 1), Slice(40), Slice(3)});
  const Bytes second = Join({PictureHeader(0, 3), Slice(20)});
  const Bytes third = Join({PictureHeader(1, 3), Slice(1)});
  // A sequence end code before a new sequence opens the next frame.
  const Bytes fourth = Join({SequenceEnd(), SequenceHeader(256, 160), GopHeader(3),
                             PictureHeader(0, 1), Slice(9), SequenceEnd()});
  // The temporal references 2, 0, 1 stay in stream order, as the splitter does not sort frames for
  // display.
  const std::vector<SplitFrame> expected = {{first, PictureCodingType::kIntra, 2},
                                            {second, PictureCodingType::kBidirectional, 0},
                                            {third, PictureCodingType::kBidirectional, 1},
                                            {fourth, PictureCodingType::kIntra, 0}};
  for (size_t block : kBlockSizes) {
    EXPECT_EQ(SplitVideo(Join({first, second, third, fourth}), block), expected) << block;
  }
}

TEST(Mpeg2Frames, DescribesTheHeadersBeforeThePicture) {
  const Bytes header = Join({SequenceHeader(720, 576, 3, 3), SequenceExtension()});
  Mpeg2Frame frame =
      DescribeFrame(Join({header, GopHeader(75, true), PictureHeader(5, 1), Slice(8)}));
  ASSERT_TRUE(frame.sequence && frame.gop);
  EXPECT_EQ(frame.sequence->horizontalSize, 720);
  EXPECT_EQ(frame.sequence->verticalSize, 576);
  EXPECT_EQ(frame.sequence->aspectRatioInformation, 3);
  EXPECT_EQ(frame.sequence->frameRateCode, 3);
  EXPECT_EQ(frame.sequence->offset, 0u);
  // The 12 bytes of the sequence header and the 10 of its extension, 22 in all; the GOP header
  // after them is not counted.
  EXPECT_EQ(frame.sequence->size, header.size());
  // 75 pictures at 30 a second are 2 seconds and 15 pictures.
  EXPECT_EQ(frame.gop->seconds, 2);
  EXPECT_EQ(frame.gop->pictures, 15);
  EXPECT_EQ(frame.temporalReference, 5);
  EXPECT_EQ(frame.type, PictureCodingType::kIntra);
}

TEST(Mpeg2Frames, DamagedStreamsSplitAsFarAsTheyGo) {
  struct Case {
    const char* what;
    Bytes stream;
    // One type for each expected frame, in stream order. kNone marks a frame whose picture type is
    // absent, cut off or forbidden.
    std::vector<PictureCodingType> types;
  };
  using enum PictureCodingType;
  // An empty stream gives no frame, but junk or a lone header still gives one. In the picture
  // header cut short, 0x40 is the first byte after the start code and the type sits in the second,
  // so that frame is kept as kNone.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"junk without a start code", Bytes(100, 0x42), {kNone}},
      {"junk before the first header",
       Join({Bytes(7, 0x42), SequenceHeader(64, 48), PictureHeader(0, 1), Slice(4)}),
       {kIntra}},
      {"a sequence header alone", SequenceHeader(64, 48), {kNone}},
      {"pictures without headers",
       Join({PictureHeader(0, 1), PictureHeader(1, 3), Slice(2)}),
       {kIntra, kBidirectional}},
      {"a picture header cut short",
       Join({SequenceHeader(64, 48), PictureHeader(0, 1), Slice(4), {0, 0, 1, 0, 0x40}}),
       {kIntra, kNone}},
      {"a forbidden picture type", Join({PictureHeader(0, 0), Slice(4)}), {kNone}},
      {"start codes back to back",
       Join({SequenceEnd(), SequenceEnd(), PictureHeader(0, 1), SequenceEnd(), SequenceEnd(),
             PictureHeader(1, 1)}),
       {kIntra, kIntra}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t block : kBlockSizes) {
      std::vector<SplitFrame> frames = SplitVideo(c.stream, block);
      std::vector<PictureCodingType> types;
      Bytes joined;
      for (const SplitFrame& frame : frames) {
        types.push_back(frame.type);
        joined.insert(joined.end(), frame.bytes.begin(), frame.bytes.end());
      }
      EXPECT_EQ(types, c.types) << block;
      // Catches bytes that are dropped, repeated or moved, which the list of types alone would
      // miss.
      EXPECT_EQ(joined, c.stream) << "every byte in a frame, block " << block;
    }
  }
}

TEST(Ac3Frames, FrameSizesAndFormatsFromTheHeader) {
  struct Case {
    int fscod, frmsizecod, acmod;
    bool lfe;
    size_t size;
    int sampleRate, channels;
  };
  // A frame lasts 1536 samples. At 48000 Hz and 32 kbit/s that is 1536 / 48000 * 32000 / 8 = 128
  // bytes. At 44100 Hz the result is 139.3, so codes 0 and 1 give the even sizes on either side,
  // 138 and 140. The LFE channel counts: acmod 7 has five channels and makes 6 with it.
  const Case cases[] = {
      {0, 0, 2, false, 128, 48000, 2},  {0, 30, 1, true, 1792, 48000, 2},
      {1, 0, 2, false, 138, 44100, 2},  {1, 1, 2, false, 140, 44100, 2},
      {2, 37, 7, true, 3840, 32000, 6}, {0, 36, 0, false, 2560, 48000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frmsizecod);
    Bytes frame = Ac3FrameBytes(c.fscod, c.frmsizecod, c.acmod, c.lfe, c.size);
    size_t size = 0;
    Ac3Frame format;
    ASSERT_TRUE(ReadAc3Header(frame, size, format));
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(format.sampleRate, c.sampleRate);
    EXPECT_EQ(format.channels, c.channels);
  }
  size_t size = 0;
  Ac3Frame format;
  // Sample rate code 3 is reserved, so the header must be refused although its sync word is right.
  Bytes badRate = Ac3FrameBytes(3, 0, 2, false, 128);
  EXPECT_FALSE(ReadAc3Header(badRate, size, format));
}

TEST(Ac3Frames, SplitAtSyncFramesSkippingWhatIsNotOne) {
  const Bytes a = Ac3FrameBytes(0, 8, 2, false, 256);
  const Bytes b = Ac3FrameBytes(0, 8, 2, false, 256);
  // A sync word followed by 0xFF where the rate and size codes belong: the rate code reads as 3,
  // so no frame starts here and the search has to go on to the next `a`.
  Bytes falseSync = {0x0B, 0x77, 0, 0, 0xFF, 0, 0, 0};
  Bytes cut = Ac3FrameBytes(0, 8, 2, false, 256);
  // The header is whole but only 100 of the 256 bytes it announces are there. Finish hands these
  // out as the last frame.
  cut.resize(100);
  const Bytes stream = Join({{1, 2, 3}, a, b, falseSync, a, cut});
  for (size_t block : kBlockSizes) {
    Ac3FrameSplitter splitter;
    std::vector<Bytes> frames;
    Ac3Frame frame;
    // `at` equals the stream's size only when the block divides it. The stream has 3 + 256 + 256 +
    // 8 + 256 + 100 = 879 bytes, so Finish is reached in this loop for blocks of 1 and 3.
    for (size_t at = 0; at <= stream.size(); at += block) {
      if (at < stream.size()) {
        splitter.Push(std::span(stream).subspan(at, std::min(block, stream.size() - at)));
      } else {
        splitter.Finish();
      }
      while (splitter.Next(frame)) frames.emplace_back(frame.bytes.begin(), frame.bytes.end());
    }
    // For blocks of 2, 5 and 4096 the loop steps past the end without Finish, so it is called
    // here; otherwise the cut frame would not come out.
    if (stream.size() % block != 0) {
      splitter.Finish();
      while (splitter.Next(frame)) frames.emplace_back(frame.bytes.begin(), frame.bytes.end());
    }
    EXPECT_EQ(frames, (std::vector<Bytes>{a, b, a, cut})) << block;
  }
}

TEST(PresentationTimes, FromTimeCodesAndTemporalReferences) {
  struct Step {
    int gopPictures;  // -1: no GOP header
    int temporalReference;
    PictureCodingType type;
    int64_t number;
  };
  using enum PictureCodingType;
  // A number is the GOP's time code plus the temporal reference: 3 + 3 = 6. A frame without a type
  // takes the number after the highest so far, 1866. The next time code, 1866, is then already
  // used, so its GOP starts at 1867.
  const Step steps[] = {
      {0, 2, kIntra, 2},
      {-1, 0, kBidirectional, 0},
      {-1, 1, kBidirectional, 1},
      {3, 3, kIntra, 6},
      {-1, 0, kBidirectional, 3},
      {-1, 2, kBidirectional, 5},
      {-1, 1, kBidirectional, 4},
      {1865, 0, kIntra, 1865},
      {-1, 0, kNone, 1866},
      // A time code among the pictures given (a sequence's closing filler has none of its
      // own): the GOP follows them.
      {1866, 0, kIntra, 1867},
  };
  // One clock serves all steps and remembers the current GOP and the numbers given, so the order
  // of the steps matters.
  PresentationClock clock;
  for (const Step& step : steps) {
    Mpeg2Frame frame;
    if (step.gopPictures >= 0) {
      frame.gop = GopTimeCode{false, 0, step.gopPictures / 1800, step.gopPictures % 1800 / 30,
                              step.gopPictures % 30};
    }
    frame.temporalReference = step.temporalReference;
    frame.type = step.type;
    EXPECT_EQ(clock.Next(frame), step.number);
  }
  // One past the highest number given, 1867.
  EXPECT_EQ(clock.End(), 1868);
  EXPECT_EQ(TimeCodePictures(GopTimeCode{false, 1, 2, 3, 4}), ((60 + 2) * 60 + 3) * 30 + 4);
  // Durations are cut, not rounded: code 4 is 30000/1001 pictures a second, 33366666.67 ns each,
  // and gives 33366666. Codes 0 and 9, outside the range 1 to 8, give 0.
  const std::pair<int, uint64_t> durations[] = {
      {0, 0}, {1, 41708333}, {3, 40000000}, {4, 33366666}, {7, 16683333}, {8, 16666666}, {9, 0}};
  for (const auto& [code, ns] : durations) EXPECT_EQ(FrameDurationNs(code), ns) << code;
}

}  // namespace
}  // namespace reelout
