// Master short movies, rewrite them, decode the .m2v with ffmpeg and compare every shown
// picture with its source.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/tools/expected_display.h"
#include "tests/tools/ffmpeg_test_support.h"
#include "tests/tools/ffmpeg_tools.h"
#include "tests/tools/movie_rewrite.h"
#include "tests/tools/picture_metrics.h"
#include "tests/tools/stream_checks.h"
#include "tools/mkdisc/video/macroblock_samples.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "video/video_rewriter.h"

namespace reelout::mkdisc {
namespace {

namespace fs = std::filesystem;

// A run of pictures of one size and content.
struct Segment {
  int widthMb;
  int count;
  PatternKind kind = PatternKind::kMovingObjects;
};

// One movie and what is expected of it. The segments' counts add up to the length of kinds, one
// letter per picture: {{40, 3}, {32, 3}} with "IPPIPI" changes the width at the fourth picture. In
// the table below each change of width falls on an I.
struct RoundTripCase {
  const char* name;
  std::vector<Segment> segments;
  std::string kinds;
  PictureSettings picture;
  std::vector<PictureSettings> perPicture = {};  // replaces picture when given
  EncoderKnobs knobs = {};
  // The coding path the case is about: this statistic of the encoding must not be 0.
  int CodingStatistics::*exercised = nullptr;
  bool isPal = false;
  // The comparison is strict, so a picture at exactly this many dB fails.
  double minPsnr = 36;  // luminance and Cb, against the source
  int heightMb = 6;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.name;
}

// Used both to move the source pattern and as the encoder's motionPerFrame; the two have to agree
// for prediction to follow the content.
constexpr MotionVector kMotion{3, 2};

std::vector<YuvPicture> MakeSource(const RoundTripCase& c) {
  std::vector<YuvPicture> pictures;
  // Runs on across segments, so the motion continues through a change of size instead of starting
  // again.
  int frame = 0;
  for (const Segment& s : c.segments) {
    PatternSettings pattern{s.kind, s.widthMb, c.heightMb, kMotion.x, kMotion.y, 7};
    for (int i = 0; i < s.count; ++i) pictures.push_back(MakePatternPicture(pattern, frame++));
  }
  return pictures;
}

// Everything one movie leaves behind, for the checks.
struct RoundTrip {
  // The decoded pictures still carry the border, the source pictures do not; CropFrame() has to
  // come between them before they are compared.
  std::vector<YuvPicture> source, decoded;
  MovieDetails encoding;
  std::vector<RecordFields> fields;
  // Parallel to decoded: entry i says which record, or the filler, decoded picture i should be.
  std::vector<ShownPicture> shown;
  RewriteOutput rewrite;
  CommandResult decode;
  fs::path m2v;
  bool split = false;
};

// Takes one case through the whole chain and keeps the result of each stage. Nothing is asserted
// here, so that each test can decide which results matter to it; a caller has to look at rewrite,
// decode and split itself.
RoundTrip MasterRewriteDecode(const RoundTripCase& c, const fs::path& dir) {
  RoundTrip trip;
  trip.source = MakeSource(c);
  MovieSettings settings;
  settings.kinds = c.kinds;
  settings.picture = c.picture;
  settings.perPicture = c.perPicture;
  settings.knobs = c.knobs;
  settings.motionPerFrame = kMotion;
  std::vector<EncodedRecord> records = EncodeMovie(trip.source, settings, &trip.encoding);
  for (const auto& record : records) trip.fields.push_back(record.first);
  trip.shown = ExpectedDisplay(trip.fields);
  VideoRewriter rewriter;
  trip.m2v = dir / "movie.m2v";
  trip.rewrite = RewriteMovie(rewriter, BuildVideoOnlyRecords(records), c.isPal, trip.m2v);
  trip.decode = DecodeToYuv(trip.m2v, dir / "out.yuv");
  // The raw output has no picture boundaries, and the width can change within a movie, so the
  // splitter needs one size per shown picture, fillers included. The border counts on both sides:
  // with 2 macroblocks of it, a width of 40 becomes 44.
  std::vector<std::pair<int, int>> sizes;
  for (const ShownPicture& p : trip.shown) {
    sizes.emplace_back(p.widthMb + 2 * kBorderMb, p.heightMb + 2 * kBorderMb);
  }
  trip.split = SplitFrames(ReadFileBytes(dir / "out.yuv"), sizes, trip.decoded);
  return trip;
}

void ExpectStreamRewrittenCleanly(const RoundTrip& trip) {
  EXPECT_TRUE(trip.rewrite.written);
  EXPECT_EQ(trip.rewrite.errors, "");
  // Stuffing before a second increment is announced on the ordinary stream, nothing else.
  std::string stuffing = trip.rewrite.diagnostics;
  // Each pass removes one occurrence, so the loop ends. The 22 characters are exactly the message;
  // other text around it stays and fails the comparison with the empty string below.
  for (size_t at; (at = stuffing.find("MAI == 0x23 in B-frame")) != std::string::npos;) {
    stuffing.erase(at, 22);
  }
  // Past the twentieth in a movie they are counted in one line at its end.
  if (size_t at = stuffing.find("\n... "); at != std::string::npos) {
    size_t end = stuffing.find(" more like this in movie 00\n", at);
    // 28 is the length of the closing phrase with its newline. For "\n... 12 more like this in
    // movie 00\n" at is 0 and end is 7, so all 35 characters go.
    if (end != std::string::npos) stuffing.erase(at, end + 28 - at);
  }
  EXPECT_EQ(stuffing, "");
  EXPECT_EQ(trip.decode.status, 0) << trip.decode.output;
  EXPECT_TRUE(trip.split) << "decoded pictures differ from " << trip.shown.size()
                          << " pictures of the expected sizes";
}

void ExpectPicturesMatch(const RoundTripCase& c, const RoundTrip& trip) {
  // Covers the pictures that were decoded; a missing one is reported by the split check in
  // ExpectStreamRewrittenCleanly(), not here.
  for (size_t i = 0; i < trip.decoded.size(); ++i) {
    const YuvPicture& framed = trip.decoded[i];
    const ShownPicture& shown = trip.shown[i];
    SCOPED_TRACE("shown picture " + std::to_string(i) + ", record " + std::to_string(shown.record));
    EXPECT_EQ(BorderDeviation(framed, 0, 0), 0);
    EXPECT_EQ(BorderDeviation(framed, 1, 128), 0);
    EXPECT_EQ(BorderDeviation(framed, 2, 128), 0);
    // A filler has no source picture, so its record must not be used as an index. It is expected
    // to be black: luminance 0 and Cb 128.
    if (shown.record == kFiller) {
      EXPECT_EQ(PlaneDeviation(framed, 0, 0), 0);
      EXPECT_EQ(PlaneDeviation(framed, 1, 128), 0);
      continue;
    }
    YuvPicture picture = CropFrame(framed);
    auto record = static_cast<size_t>(shown.record);
    EXPECT_GT(Psnr(picture, trip.source[record], 0), c.minPsnr);
    EXPECT_GT(Psnr(picture, trip.source[record], 1), c.minPsnr);
    // The encoder's own reconstruction differs from the decoder's only by IDCT rounding, so
    // an error that keeps the decoder in step (a DC value off by one) still shows here: in
    // single samples where it adds to the rounding, in the picture's mean everywhere.
    EXPECT_LE(SampleDeviation(picture, trip.encoding.decoded[record]), 1);
    EXPECT_LE(MeanDeviation(picture, trip.encoding.decoded[record]), kMaxMeanDeviation);
  }
}

using VideoRoundTripTest = NeedsFfmpeg<RoundTripCase>;

TEST_P(VideoRoundTripTest, EveryShownPictureMatchesItsSource) {
  const RoundTripCase& c = this->GetParam();
  testing::TempDir dir;
  RoundTrip trip = MasterRewriteDecode(c, dir.Path());
  // A null member pointer means the case names no coding path. Where it names one, the count keeps
  // the case from passing on an encoding that no longer takes that path.
  if (c.exercised) {
    EXPECT_GT(trip.encoding.statistics.*c.exercised, 0) << "the case misses its coding path";
  }
  ExpectStreamRewrittenCleanly(trip);
  ExpectPicturesMatch(c, trip);
}

// Silence as long as the movie, for the muxers.
fs::path MakeSilence(const fs::path& dir, size_t pictures, bool isPal) {
  fs::path wav = dir / "movie.wav";
  // Seven pictures last 7 / 25 = 0.28 s on PAL; six last about 0.2002 s on NTSC.
  double seconds = static_cast<double>(pictures) / (isPal ? 25 : 30000 / 1001.0);
  CommandResult made =
      RunCommand("ffmpeg -nostdin -y -v error -f lavfi -i anullsrc=r=48000:cl=stereo -t " +
                 std::to_string(seconds) + " -c:a pcm_s16le " + Quote(wav));
  EXPECT_EQ(made.status, 0) << made.output;
  return wav;
}

// What users play the movie with: other decoders, muxers, probers.
TEST_P(VideoRoundTripTest, EveryDecoderAndMuxerTakesTheStream) {
  REELOUT_NEEDS_TOOLS("mpeg2dec", "gst-launch-1.0", "mkvmerge", "mediainfo");
  const RoundTripCase& c = this->GetParam();
  testing::TempDir dir;
  RoundTrip trip = MasterRewriteDecode(c, dir.Path());
  // Stops here on a failed rewrite, since everything below reads the written stream.
  ASSERT_TRUE(trip.rewrite.written);
  std::vector<DecoderRun> runs = RunDecoders(trip.m2v, dir.Path());
  // The order is taken from the records again and not from trip.shown, which ffmpeg's own output
  // is split by: decoders may differ over some B pictures and fillers, and ExpectSamePictures()
  // allows for that.
  ExpectSamePictures(runs, DisplayOrder(trip.fields));
  ExpectNoComplaints(runs);
  ExpectFrameCountRead(trip.m2v);
  fs::path wav = MakeSilence(dir.Path(), trip.fields.size(), c.isPal);
  ExpectMkvmergeAccepts(trip.m2v, wav, dir.Path());
  ExpectFfmpegMuxes(trip.m2v, wav, dir.Path());
  ReportVbv(trip.m2v, c.name);
}

using Stats = CodingStatistics;
using Pattern = PatternKind;

// Designated initialisers have to follow the member order of RoundTripCase, and a member left out
// keeps its default: Width32TenBitDc runs as NTSC, 6 macroblocks high, with a limit of 36 dB. A
// case that forces a coding path through knobs also names the statistic that proves it was taken.
const RoundTripCase kRoundTripCases[] = {
    {.name = "Width40EightBitDc",
     .segments = {{40, 7}},
     .kinds = "IPPPIPP",
     .picture = {3, 4, false},
     .exercised = &Stats::notCoded,
     .isPal = true,
     .heightMb = 28},
    {.name = "Width32TenBitDc", .segments = {{32, 6}}, .kinds = "IPPIPP", .picture = {3, 4, true}},
    {.name = "ConsecutiveIntraPictures", .segments = {{32, 4}}, .kinds = "IIIP", .picture = {4, 5}},
    {.name = "PredictedBeforeFirstIntra", .segments = {{40, 5}}, .kinds = "PPIPI", .picture = {}},
    {.name = "EndsWithPredictedWaiting",
     .segments = {{32, 4}},
     .kinds = "IPPP",
     .picture = {3, 4, true}},
    {.name = "WidthChangeWithPredictedWaiting",
     .segments = {{40, 3}, {32, 3}},
     .kinds = "IPPIPI",
     .picture = {3, 4}},
    {.name = "WidthChangeWithNothingWaiting",
     .segments = {{40, 2}, {32, 2}},
     .kinds = "IIIP",
     .picture = {4, 4}},
    {.name = "WidthChangeBackTo40",
     .segments = {{32, 2}, {40, 2}},
     .kinds = "IPIP",
     .picture = {3, 4, true},
     .isPal = true},
    // Only an intra record that opens a sequence sets the DC precision; the others are coded
    // with the open sequence's.
    {.name = "DcPrecisionKeptWithinASequence",
     .segments = {{32, 4}},
     .kinds = "IPIP",
     .picture = {},
     .perPicture = {{3, 4, false}, {3, 4, true}, {3, 4, true}, {3, 4, true}}},
    {.name = "DcPrecisionChangesWithTheWidth",
     .segments = {{40, 2}, {32, 2}},
     .kinds = "IPIP",
     .picture = {},
     .perPicture = {{3, 4, true}, {3, 4, true}, {3, 4, false}, {3, 4, false}}},
    {.name = "IntraAfterPredictedInRow",
     .segments = {{40, 3}},
     .kinds = "IPP",
     .picture = {3, 4},
     .knobs = {.forcedIntraPeriod = 3},
     .exercised = &Stats::intraAfterPredicted},
    {.name = "ForcedDctEscapes",
     .segments = {{32, 3, Pattern::kCheckerboard}},
     .kinds = "IPP",
     .picture = {1, 2},
     .knobs = {.forceEscapes = true},
     .exercised = &Stats::escapes},
    {.name = "LargeLevelsNeedEscapes",
     .segments = {{32, 2, Pattern::kCheckerboard}},
     .kinds = "IP",
     .picture = {1, 1, true},
     .exercised = &Stats::escapes},
    {.name = "VectorsThatNeedTheWrap",
     .segments = {{40, 3}},
     .kinds = "IPP",
     .picture = {3, 3},
     .knobs = {.forceWrapVectors = true},
     .exercised = &Stats::wrappingVectors,
     .heightMb = 8},
    {.name = "FullBlocks",
     .segments = {{32, 2, Pattern::kNoise}},
     .kinds = "IP",
     .picture = {1, 1},
     .knobs = {.forceFullBlocks = true},
     .exercised = &Stats::fullBlocks},
    {.name = "StuffingBeforeEverySecondIncrement",
     .segments = {{40, 3, Pattern::kGradient}},
     .kinds = "IPP",
     .picture = {5, 6, true},
     .knobs = {.stuffingPeriod = 1},
     .exercised = &Stats::stuffing},
};

// Each case runs through both tests above. GoogleTest requires the names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Movies, VideoRoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace reelout::mkdisc
