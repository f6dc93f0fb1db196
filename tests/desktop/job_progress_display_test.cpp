#include "ui/desktop/job_progress_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reelout {
namespace {

JobProgress Serial(int position, int count, uint32_t done, uint32_t total) {
  JobProgress progress;
  progress.movie = position;
  progress.position = position;
  progress.movieCount = count;
  progress.framesDone = done;
  progress.frameTotal = total;
  return progress;
}

JobProgress Parallel(int position, int count, double moviesDone, uint32_t total) {
  JobProgress progress = Serial(position, count, 0, total);
  progress.moviesDone = moviesDone;
  return progress;
}

TEST(JobProgressDisplay, ShowsTheJobsShareAndNeverMovesBackWithinAJob) {
  struct Case {
    const char* name;
    std::vector<JobProgress> reports;
    std::vector<std::string> shown;  // the bar's text after each report
  };
  const std::vector<Case> cases{
      {"movies one after another",
       {Serial(1, 2, 0, 100), Serial(1, 2, 50, 100), Serial(2, 2, 0, 10), Serial(2, 2, 5, 10)},
       {"1/2   0%", "1/2   25%", "2/2   50%", "2/2   75%"}},
      // Movies at once report the share of those under way; a movie that started late tells
      // less than one before it did. The bar used to follow it back.
      {"movies at once report less than before",
       {Parallel(1, 4, 1.5, 10), Parallel(3, 4, 1.2, 10), Parallel(4, 4, 2.0, 10)},
       {"1/4   37%", "3/4   37%", "4/4   50%"}},
      // A movie run again in its turn tells no place; one without frames tells no share.
      {"reports without a place or a share",
       {Serial(1, 3, 3, 6), Serial(0, 3, 6, 6), Serial(2, 3, 0, 0), Parallel(2, 3, 1.0, 0)},
       {"1/3   16%", "1/3   16%", "1/3   16%", "2/3   33%"}},
  };
  for (const Case& c : cases) {
    JobProgressDisplay display;
    display.Reset();
    ASSERT_EQ(c.reports.size(), c.shown.size()) << c.name;
    for (size_t i = 0; i < c.reports.size(); ++i) {
      display.Show(c.reports[i]);
      EXPECT_EQ(display.Text(), c.shown[i]) << c.name << ", report " << i;
    }
  }
}

TEST(JobProgressDisplay, ANewJobStartsEmptyAndACompleteOneIsFull) {
  JobProgressDisplay display;
  display.Show(Serial(2, 3, 9, 10));
  display.Reset();
  EXPECT_EQ(display.Text(), "0%");
  EXPECT_EQ(display.PerMille(), 0);
  // Movies at once may end before any progress of theirs was shown.
  display.Show(Parallel(1, 7, 0.5, 100));
  display.Complete(7);
  EXPECT_EQ(display.Text(), "7/7   100%");
  EXPECT_EQ(display.PerMille(), JobProgressDisplay::kWhole);
}

}  // namespace
}  // namespace reelout
