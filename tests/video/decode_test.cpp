// A real decoder reads what the rewriter writes: ffmpeg with errors fatal.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/required_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/video/game_picture_builder.h"
#include "video/video_rewriter.h"

namespace reelout {
namespace {

using testing::BitString;
using testing::GamePictureBuilder;

// Frames ffmpeg decodes from path, or -1 when it reports an error.
int DecodedFrames(const std::filesystem::path& path) {
  std::string command =
      "ffmpeg -nostdin -hide_banner -v error -xerror -i '" + path.string() + "' -f framecrc - 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  int frames = 0;
  bool error = false;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    if (line[0] == '#') continue;
    if (line[0] == '0' && line[1] == ',') {
      ++frames;
    } else {
      error = true;
      std::fputs(line, stderr);
    }
  }
  return pclose(pipe) == 0 && !error ? frames : -1;
}

struct DecodeCase {
  const char* name;
  const char* records;  // I or P, in display order
  int widthMb;
  int heightMb;
  bool dcPrecisionFlag;
  bool isPal;
};

// Writes the movie's records to path, finished after its first n records (all of them when n is
// larger), as a movie that stops there is finished.
void WriteMovie(const std::filesystem::path& path, const DecodeCase& c, size_t n) {
  OutputFile video, pending;
  ASSERT_TRUE(video.Create(path));
  ASSERT_TRUE(pending.CreateTemporary());
  VideoRewriter rewriter;
  rewriter.StartMovie(video, pending, c.isPal);
  uint32_t k = 0;
  for (const char* r = c.records; *r && k < n; ++r, ++k) {
    PictureFields f;
    f.isPredicted = *r == 'P';
    f.intraQuant = 4;
    f.predQuant = 6;
    f.widthMb = c.widthMb;
    f.heightMb = c.heightMb;
    f.dcPrecisionFlag = c.dcPrecisionFlag;
    GamePictureBuilder builder(k + 1, c.dcPrecisionFlag ? 512 : 128);
    BitString bits = f.isPredicted ? builder.PredictedPicture(c.widthMb, c.heightMb)
                                   : builder.IntraPicture(c.widthMb, c.heightMb);
    auto data = bits.Bytes();
    rewriter.bitReader.StartReading(data.data(), 0, data.data() + bits.DataBytes());
    rewriter.SequencePicture(f, k);
  }
  rewriter.FinishVideo(k);
  ASSERT_TRUE(video.Close());
}

TEST(DecodeTest, RewrittenMoviesDecodeWithoutErrors) {
  REELOUT_NEEDS_TOOLS("ffmpeg");
  testing::TempDir dir;
  struct Shown {
    DecodeCase movie;
    int frames;  // pictures the decoder shows
  };
  const Shown cases[] = {
      // Ends with pictures waiting: a filler picture closes the movie.
      {{"40 by 28", "IPPPIPPIP", 40, 28, false, false}, 10},
      {{"32 by 28, 10-bit DC, PAL", "IPIPPI", 32, 28, true, true}, 6},
  };
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.movie.name);
    std::filesystem::path path = dir / "movie.m2v";
    WriteMovie(path, c.movie, SIZE_MAX);
    EXPECT_EQ(DecodedFrames(path), c.frames);
  }
}

// A movie that stops after any record is finished as one that ends there: its stream is whole
// whatever the sequencer held, predicted pictures waiting or no sequence opened yet.
TEST(DecodeTest, MoviesStoppedAfterAnyRecordDecodeWithoutErrors) {
  REELOUT_NEEDS_TOOLS("ffmpeg");
  testing::TempDir dir;
  const DecodeCase movie = {"stopped", "PPIPPIP", 6, 4, false, false};
  for (size_t n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    std::filesystem::path path = dir / "movie.m2v";
    WriteMovie(path, movie, n);
    EXPECT_GT(DecodedFrames(path), 0);
  }
}

}  // namespace
}  // namespace reelout
