// The headers of a rewritten movie as ffprobe reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/ffmpeg_test_support.h"
#include "tests/tools/ffmpeg_tools.h"
#include "tests/tools/movie_rewrite.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "video/video_rewriter.h"

namespace reelout::mkdisc {
namespace {

namespace fs = std::filesystem;

// Encodes a four-picture pattern movie, rewrites it to an .m2v in a temporary folder and compares
// what ffprobe reports with fixed strings. Each row of the table at the end gives a source width
// in macroblocks, the edition flag and the texts expected for them. The table feeds the
// parameterised test, whose runs are named after the rows.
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
  testing::TempDir dir;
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
  // The source is 4 macroblocks, 64 lines, high; the border adds 32 lines above and 32 below.
  EXPECT_EQ(stream["height"], "128");
  EXPECT_EQ(stream["r_frame_rate"], h.frameRate);
  EXPECT_EQ(stream["sample_aspect_ratio"], h.sampleAspect);
  EXPECT_EQ(stream["display_aspect_ratio"], h.displayAspect);
  EXPECT_EQ(stream["profile"], "Main");
  EXPECT_EQ(stream["field_order"], "progressive");
  double bits = static_cast<double>(fs::file_size(m2v)) * 8;
  // The cast drops the fraction, so the rate is rounded down to a multiple of 400: 10000 bytes are
  // 80000 bits, about 599400 bit/s or 1498.5 units, and 599200 is expected.
  auto rate = static_cast<long>(bits / (4 * 0.033366700033366704) * 0.0025);
  EXPECT_EQ(stream["max_bitrate"], std::to_string(rate * 400));
}

// 576 by 128 samples at 8:27 give 4.5 * 8 / 27 = 4:3; 704 by 128 square ones give 11:2.
const HeaderCase kHeaderCases[] = {
    {"Width40Pal", 40, true, "704", "25/1", "1:1", "11:2"},
    {"Width40Ntsc", 40, false, "704", "30000/1001", "1:1", "11:2"},
    {"Width32Pal", 32, true, "576", "25/1", "8:27", "4:3"},
};

INSTANTIATE_TEST_SUITE_P(Editions, StreamHeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace reelout::mkdisc
