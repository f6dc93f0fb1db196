// Master short movies, rewrite them, decode the .m2v with ffmpeg and compare every shown
// picture with its source.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/expected_display.h"
#include "tests/tools/ffmpeg_tools.h"
#include "tests/tools/movie_rewrite.h"
#include "tests/tools/picture_metrics.h"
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

struct RoundTripCase {
  const char* name;
  std::vector<Segment> segments;
  std::string kinds;
  PictureSettings picture;
  EncoderKnobs knobs;
  bool isPal = false;
  double minPsnr = 32;  // luminance, against the source
  int heightMb = 6;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.name;
}

class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("reelout-video-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

constexpr MotionVector kMotion{3, 2};

std::vector<YuvPicture> MakeSource(const RoundTripCase& c) {
  std::vector<YuvPicture> pictures;
  int frame = 0;
  for (const Segment& s : c.segments) {
    PatternSettings pattern{s.kind, s.widthMb, c.heightMb, kMotion.x, kMotion.y, 7};
    for (int i = 0; i < s.count; ++i) pictures.push_back(MakePatternPicture(pattern, frame++));
  }
  return pictures;
}

// Everything one movie leaves behind, for the checks.
struct RoundTrip {
  std::vector<YuvPicture> source, encoded, decoded;
  std::vector<RecordFields> fields;
  std::vector<ShownPicture> shown;
  RewriteOutput rewrite;
  CommandResult decode;
  fs::path m2v;
  bool split = false;
};

RoundTrip MasterRewriteDecode(const RoundTripCase& c, const fs::path& dir) {
  RoundTrip trip;
  trip.source = MakeSource(c);
  MovieSettings settings;
  settings.kinds = c.kinds;
  settings.picture = c.picture;
  settings.knobs = c.knobs;
  settings.motionPerFrame = kMotion;
  std::vector<EncodedRecord> records = EncodeMovie(trip.source, settings, &trip.encoded);
  for (const auto& record : records) trip.fields.push_back(record.first);
  trip.shown = ExpectedDisplay(trip.fields);
  VideoRewriter rewriter;
  trip.m2v = dir / "movie.m2v";
  trip.rewrite = RewriteMovie(rewriter, BuildVideoOnlyRecords(records), c.isPal, trip.m2v);
  trip.decode = DecodeToYuv(trip.m2v, dir / "out.yuv");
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
  for (size_t at; (at = stuffing.find("MAI == 0x23 in B-frame")) != std::string::npos;) {
    stuffing.erase(at, 22);
  }
  EXPECT_EQ(stuffing, "");
  EXPECT_EQ(trip.decode.status, 0) << trip.decode.output;
  EXPECT_TRUE(trip.split) << "decoded pictures differ from " << trip.shown.size()
                          << " pictures of the expected sizes";
}

void ExpectPicturesMatch(const RoundTripCase& c, const RoundTrip& trip) {
  for (size_t i = 0; i < trip.decoded.size(); ++i) {
    const YuvPicture& framed = trip.decoded[i];
    const ShownPicture& shown = trip.shown[i];
    SCOPED_TRACE("shown picture " + std::to_string(i) + ", record " + std::to_string(shown.record));
    EXPECT_EQ(BorderDeviation(framed, 0, 0), 0);
    EXPECT_EQ(BorderDeviation(framed, 1, 128), 0);
    EXPECT_EQ(BorderDeviation(framed, 2, 128), 0);
    if (shown.record == kFiller) {
      EXPECT_EQ(PlaneDeviation(framed, 0, 0), 0);
      EXPECT_EQ(PlaneDeviation(framed, 1, 128), 0);
      continue;
    }
    YuvPicture picture = CropFrame(framed);
    auto record = static_cast<size_t>(shown.record);
    EXPECT_GT(Psnr(picture, trip.source[record], 0), c.minPsnr);
    EXPECT_GT(Psnr(picture, trip.source[record], 1), c.minPsnr);
    // The encoder's own reconstruction differs from the decoder's only by IDCT rounding.
    EXPECT_GT(Psnr(picture, trip.encoded[record], 0), 45);
    EXPECT_GT(Psnr(picture, trip.encoded[record], 2), 45);
  }
}

template <class Case>
class NeedsFfmpeg : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (const char* tool : {"ffmpeg", "ffprobe"}) {
      if (!ToolOnPath(tool)) GTEST_SKIP() << tool << " is not on PATH: nothing to decode with";
    }
  }
};

using VideoRoundTripTest = NeedsFfmpeg<RoundTripCase>;

TEST_P(VideoRoundTripTest, EveryShownPictureMatchesItsSource) {
  const RoundTripCase& c = this->GetParam();
  TempDir dir(c.name);
  RoundTrip trip = MasterRewriteDecode(c, dir.Path());
  ExpectStreamRewrittenCleanly(trip);
  ExpectPicturesMatch(c, trip);
}

EncoderKnobs Knobs(auto&& set) {
  EncoderKnobs knobs;
  set(knobs);
  return knobs;
}

const RoundTripCase kRoundTripCases[] = {
    {"Width40EightBitDc", {{40, 7}}, "IPPPIPP", {3, 4, false}, {}, true, 32, 28},
    {"Width32TenBitDc", {{32, 6}}, "IPPIPP", {3, 4, true}, {}, false},
    {"ConsecutiveIntraPictures", {{32, 4}}, "IIIP", {4, 5, false}, {}},
    {"PredictedBeforeFirstIntra", {{40, 5}}, "PPIPI", {3, 4, false}, {}},
    {"EndsWithPredictedWaiting", {{32, 4}}, "IPPP", {3, 4, true}, {}},
    {"WidthChangeWithPredictedWaiting", {{40, 3}, {32, 3}}, "IPPIPI", {3, 4, false}, {}},
    {"WidthChangeBackTo40", {{32, 2}, {40, 2}}, "IPIP", {3, 4, true}, {}, true},
    {"IntraAfterPredictedInRow", {{40, 3}}, "IPP", {3, 4, false}, Knobs([](EncoderKnobs& k) {
       k.forcedIntraPeriod = 3;
     })},
    {"DctEscapes",
     {{32, 3, PatternKind::kCheckerboard}},
     "IPP",
     {1, 2, false},
     Knobs([](EncoderKnobs& k) { k.forceEscapes = true; })},
    {"LargeLevelsNeedEscapes", {{32, 2, PatternKind::kCheckerboard}}, "IP", {1, 1, true}, {}},
    {"VectorsThatNeedTheWrap",
     {{40, 3}},
     "IPP",
     {3, 3, false},
     Knobs([](EncoderKnobs& k) { k.forceWrapVectors = true; }),
     false,
     30,
     8},
    {"FullBlocks",
     {{32, 2, PatternKind::kNoise}},
     "IP",
     {1, 1, false},
     Knobs([](EncoderKnobs& k) { k.forceFullBlocks = true; }),
     false,
     30},
    {"GradientWithStuffingEverywhere",
     {{40, 3, PatternKind::kGradient}},
     "IPP",
     {5, 6, true},
     Knobs([](EncoderKnobs& k) { k.stuffingPeriod = 1; })},
};

INSTANTIATE_TEST_SUITE_P(Movies, VideoRoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct HeaderCase {
  const char* name;
  int widthMb;
  bool isPal;
  const char* width;
  const char* frameRate;
  const char* sampleAspect;
  const char* displayAspect;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

using StreamHeaderTest = NeedsFfmpeg<HeaderCase>;

// The first sequence header carries the movie's real average bit rate: the file's bits over
// its pictures at 1 / 29.97 s each, in units of 400 bit/s, whatever the edition's frame rate.
TEST_P(StreamHeaderTest, DecoderSeesTheEditionsSizeRateAndAspect) {
  const HeaderCase& h = this->GetParam();
  TempDir dir(h.name);
  MovieSettings settings;
  settings.kinds = "IPIP";
  std::vector<YuvPicture> pictures =
      MakePatternMovie({PatternKind::kMovingObjects, h.widthMb, 4, 3, 2, 3}, 4);
  std::vector<EncodedRecord> records = EncodeMovie(pictures, settings);
  VideoRewriter rewriter;
  fs::path m2v = dir.Path() / "movie.m2v";
  ASSERT_TRUE(RewriteMovie(rewriter, BuildVideoOnlyRecords(records), h.isPal, m2v).written);

  std::map<std::string, std::string> stream = ProbeStream(m2v);
  EXPECT_EQ(stream["width"], h.width);
  EXPECT_EQ(stream["height"], "128");
  EXPECT_EQ(stream["r_frame_rate"], h.frameRate);
  EXPECT_EQ(stream["sample_aspect_ratio"], h.sampleAspect);
  EXPECT_EQ(stream["display_aspect_ratio"], h.displayAspect);
  EXPECT_EQ(stream["profile"], "Main");
  EXPECT_EQ(stream["field_order"], "progressive");
  double bits = static_cast<double>(fs::file_size(m2v)) * 8;
  auto rate = static_cast<long>(bits / (4 * 0.033366700033366704) * 0.0025);
  EXPECT_EQ(stream["max_bitrate"], std::to_string(rate * 400));
}

const HeaderCase kHeaderCases[] = {
    {"Width40Pal", 40, true, "704", "25/1", "1:1", "11:2"},
    {"Width40Ntsc", 40, false, "704", "30000/1001", "1:1", "11:2"},
    {"Width32Pal", 32, true, "576", "25/1", "8:27", "4:3"},
};

INSTANTIATE_TEST_SUITE_P(Editions, StreamHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace reelout::mkdisc
