#include "ui/desktop/job_time_display.h"

#include <gtest/gtest.h>

namespace reelout {
namespace {

// One movie of 1000 frames at 25 a second, read at a steady 2 MB and 50 frames a second.
JobProgress At(double seconds) {
  const auto frames = static_cast<uint32_t>(seconds * 50);
  return {1, 1, 1, frames, 1000, uint64_t{frames} * 40'000, 40'000'000};
}

TEST(JobTimeDisplay, TellsWhatIsKnownAtEachTime) {
  struct Case {
    double seconds;  // since the start; below 0: no progress yet
    const char* line;
  };
  const Case cases[] = {
      {-1, "0:00 elapsed"},
      {1, "0:01 elapsed"},
      {10, "0:10 elapsed \u00b7 0:09 left \u00b7 2.0 MB/s \u00b7 2.0\u00d7"},
  };
  for (const Case& c : cases) {
    JobTimeDisplay time;
    time.Start(50);
    for (double t = 0.5; t <= c.seconds; t += 0.5) time.Update(At(t), 25, 50 + t, 0);
    EXPECT_EQ(JobTimeLine(time.Texts(), "%1 elapsed", "%1 left"), c.line) << c.seconds;
  }
}

// A quarter of the one movie done in 5 s: some 15 s left by its share; but some 35 s left
// when the job's bytes are known to be twice the movie's.
TEST(JobTimeDisplay, TheJobsBytesWhenKnownTellTheTimeLeft) {
  const std::pair<uint64_t, const char*> cases[] = {{0, "0:14"}, {80'000'000, "0:35"}};
  for (const auto& [jobBytes, left] : cases) {
    JobTimeDisplay time;
    time.Start(0, jobBytes);
    for (double t = 0.5; t <= 5; t += 0.5) time.Update(At(t), 25, t, 0);
    EXPECT_EQ(time.Texts().left, left) << jobBytes;
  }
}

TEST(JobTimeDisplay, EndsShowingNothing) {
  JobTimeDisplay time;
  EXPECT_FALSE(time.Shown());
  time.Start(0);
  time.Update(At(4), 25, 4, 20);
  EXPECT_TRUE(time.Shown());
  EXPECT_EQ(time.Percent(), 20);
  time.End();
  EXPECT_FALSE(time.Shown());
  EXPECT_EQ(JobTimeLine(time.Texts(), "%1 elapsed", "%1 left"), "");
  // An update after the end does not bring it back.
  time.Update(At(5), 25, 5, 25);
  EXPECT_FALSE(time.Shown());
}

TEST(JobTimeLine, PutsTheLanguagesWordsRoundTheTimes) {
  EXPECT_EQ(
      JobTimeLine({"0:42", "3:10", "5.3 MB/s", "1.9\u00d7"}, "\u7d4c\u904e %1", "\u6b8b\u308a %1"),
      "\u7d4c\u904e 0:42 \u00b7 \u6b8b\u308a 3:10 \u00b7 5.3 MB/s \u00b7 1.9\u00d7");
}

}  // namespace
}  // namespace reelout
