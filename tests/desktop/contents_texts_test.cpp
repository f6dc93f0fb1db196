/*
 * Checks the text forms of movie lengths and sizes: a single size, the tip for one movie, and the
 * line that sums up the marked movies. No drive or window takes part; the tests build movie
 * records by hand and compare whole strings.
 */
#include "ui/desktop/contents_texts.h"

#include <gtest/gtest.h>

#include "tests/desktop/fake_desktop.h"

namespace reelout {
namespace {

using testing::Marks;

MovieContents Movie(uint32_t frames, uint64_t bytes, double seconds) {
  return {.read = true, .frames = frames, .bytes = bytes, .seconds = seconds};
}

// Sizes round to one decimal. The step to GB comes at 999'950'000 rather than at a full billion,
// since that size would otherwise round up to 1000.0 MB.
TEST(SizeText, MegabytesThenGigabytesAsPrinted) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0.0 MB"},           {45'249'999, "45.2 MB"},   {999'949'999, "999.9 MB"},
      {999'950'000, "1.0 GB"}, {1'234'000'000, "1.2 GB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(MovieTip, TellsTheLengthAndSizeOfAMovieReadWhole) {
  MovieContents damaged = Movie(0, 0, 0);
  // The read flag is set here too, yet the index status alone keeps length and size out of the
  // tip.
  damaged.index = IndexStatus::kDiscEnd;
  const std::pair<MovieContents, const char*> cases[] = {
      {Movie(4675, 245'100'000, 187.0), "01 : Opening\n3:07 \u00b7 245.1 MB"},
      {Movie(0, 0, 0), "01 : Opening\n0:00 \u00b7 0.0 MB"},
      {MovieContents{}, "01 : Opening"},
      {damaged, "01 : Opening"},
  };
  for (const auto& [movie, tip] : cases) EXPECT_EQ(MovieTip("01 : Opening", movie), tip);
}

TEST(MarkedLine, CountsTheMarkedMoviesAndSumsThemWhenAllAreKnown) {
  DiscContents contents;
  contents.movies[0] = Movie(100, 600'000'000, 500.0);
  contents.movies[1] = Movie(100, 634'000'000, 254.5);
  contents.movies[3].index = IndexStatus::kTooLong;
  contents.movies[3].read = true;
  struct Case {
    MovieSelection marks;
    const char* line;
  };
  const Case cases[] = {
      {Marks({}), "0 marked"},
      {Marks({0}), "1 marked \u00b7 8:20 \u00b7 600.0 MB"},
      {Marks({0, 1}), "2 marked \u00b7 12:34 \u00b7 1.2 GB"},
      // Not read yet, or read damaged: a sum would mislead.
      {Marks({0, 2}), "2 marked"},
      {Marks({0, 3}), "2 marked"},
  };
  // For rows 0 and 1, 500.0 s and 254.5 s make 754.5 s, shown as 12:34 with the half second
  // dropped.
  for (const Case& c : cases) EXPECT_EQ(MarkedLine(c.marks, contents, "%1 marked"), c.line);
  EXPECT_EQ(MarkedLine(Marks({0, 1}), contents, "%1 \u672c\u9078\u629e"),
            "2 \u672c\u9078\u629e \u00b7 12:34 \u00b7 1.2 GB");
  EXPECT_EQ(MarkedTogether(Marks({0, 1}), contents)->bytes, 1'234'000'000u);
  EXPECT_FALSE(MarkedTogether(Marks({2}), contents));
}

}  // namespace
}  // namespace reelout
