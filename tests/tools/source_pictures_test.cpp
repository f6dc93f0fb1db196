// Source pictures: raw I420 files in and out, and generators that really move.

#include "tools/mkdisc/video/source_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace reelout::mkdisc {
namespace {

namespace fs = std::filesystem;

TEST(SourcePicturesTest, I420FilesReadBackWholeFramesOnly) {
  testing::TempDir dir;
  fs::path path = dir.Path() / "frames.yuv";
  PatternSettings pattern{PatternKind::kGradient, 2, 1, 1, 1, 5};
  std::vector<YuvPicture> written = MakePatternMovie(pattern, 2);
  struct Case {
    size_t extraBytes;  // a partial frame behind the whole ones
    size_t frames;
  };
  for (Case c : {Case{0, 2}, Case{100, 2}}) {
    {
      std::ofstream out(path, std::ios::binary);
      for (const YuvPicture& p : written) {
        std::vector<uint8_t> bytes = ToI420Bytes(p);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
      }
      out << std::string(c.extraBytes, 'x');
    }
    std::vector<YuvPicture> read = ReadI420File(path, 2, 1);
    ASSERT_EQ(read.size(), c.frames);
    for (size_t i = 0; i < read.size(); ++i)
      EXPECT_EQ(ToI420Bytes(read[i]), ToI420Bytes(written[i]));
  }
  fs::remove(path);
  EXPECT_TRUE(ReadI420File(path, 2, 1).empty());
}

// Every generator changes from frame to frame, and the background of the moving-objects
// pattern moves by exactly the settings' motion.
TEST(SourcePicturesTest, PatternsMove) {
  for (PatternKind kind : {PatternKind::kGradient, PatternKind::kMovingObjects, PatternKind::kNoise,
                           PatternKind::kCheckerboard}) {
    PatternSettings pattern{kind, 4, 3, 3, 2, 9};
    EXPECT_NE(MakePatternPicture(pattern, 0).y, MakePatternPicture(pattern, 1).y);
  }
  PatternSettings pattern{PatternKind::kMovingObjects, 6, 6, 3, 2, 9};
  YuvPicture a = MakePatternPicture(pattern, 0), b = MakePatternPicture(pattern, 1);
  // A corner far from both objects: b(x, y) = a(x - 3, y - 2).
  for (int y = 70; y < 90; ++y) {
    for (int x = 10; x < 20; ++x) {
      EXPECT_EQ(b.y[static_cast<size_t>(y * 96 + x)],
                a.y[static_cast<size_t>((y - 2) * 96 + x - 3)]);
    }
  }
}

}  // namespace
}  // namespace reelout::mkdisc
