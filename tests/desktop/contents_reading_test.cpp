// The disc's contents read beside the window, and the eject after a job: on a thread of their
// own, never beside the job's worker on the same drive.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/desktop/fake_desktop.h"
#include "tests/desktop/held_disc_drive.h"
#include "tests/support/temp_dir.h"
#include "ui/desktop/job_controller.h"

namespace reelout {
namespace {

using testing::FakeView;
using testing::HeldDiscDrive;
using testing::Marks;
using testing::QueuedJobUi;

// What the window was shown of each movie: its frames, or -1 where nothing of it was read.
std::vector<int> ShownFrames(const DiscContents& contents, std::initializer_list<int> rows) {
  std::vector<int> frames;
  for (int row : rows) {
    const MovieContents& movie = contents.movies[row];
    frames.push_back(movie.read ? static_cast<int>(movie.frames) : -1);
  }
  return frames;
}

class ContentsReadingTest : public ::testing::Test {
 protected:
  ContentsReadingTest() { drives.Backend(); }
  ~ContentsReadingTest() override {
    disc->hold = false;
    controller.OnAbort();
    Settle();
  }

  // Runs the job's reports and the window's waits until nothing reads the drive any more;
  // false when that did not come within a few seconds.
  bool Settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!ui.RunUntilWorkerEnds()) return false;
      const std::set<Wait> waits = view.waits;
      for (Wait wait : waits) controller.OnWait(wait);
      if (view.waits.empty() && !controller.DriveBusy()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The window's start-up with the disc's first read held.
  void ReadyHeld() {
    disc->hold = true;
    controller.Ready(ui);
    disc->WaitForHeldRead();
  }

  testing::TempDir folder;
  HeldDiscDrive* disc = nullptr;
  DriveChoice drives{[this] {
    auto made = std::make_unique<HeldDiscDrive>(folder.Path());
    disc = made.get();
    return made;
  }};
  WindowSettings settings{{{}, folder.Path() / "out", 1}, movieNamesEnglish};
  FakeView view;
  JobController controller{view, drives, settings};
  QueuedJobUi ui{controller};
};

TEST_F(ContentsReadingTest, TheContentsAreReadOffTheWindowsThreadOnceADiscIsChosen) {
  ReadyHeld();
  // The window goes on while the drive is read: nothing is shown of the disc yet.
  EXPECT_TRUE(controller.DriveBusy());
  ASSERT_EQ(view.contents.size(), 1u);
  EXPECT_EQ(ShownFrames(view.contents[0], {0, 1, 2}), (std::vector<int>{-1, -1, -1}));
  EXPECT_EQ(view.ejectAvailable, std::vector<bool>{true});
  disc->hold = false;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ShownFrames(view.contents.back(), {0, 1, 2, 52}),
            (std::vector<int>{testing::kFirstMovieFrames, 0, testing::kThirdMovieFrames, 0}));
  EXPECT_TRUE(view.contents.back().movies[1].HasNoFrames());
  EXPECT_EQ(controller.Contents().movies[2].frames, unsigned{testing::kThirdMovieFrames});
  EXPECT_EQ(disc->Readers().count(std::this_thread::get_id()), 0u);
}

// The job takes the drive over: the read stops, and only once it has does the job begin; once
// the job has ended, the disc is read again, whole.
TEST_F(ContentsReadingTest, AStartDuringTheReadWaitsForTheReadToGiveWay) {
  ReadyHeld();
  controller.OnStart(Marks({0}));
  EXPECT_FALSE(controller.WorkerRunning());
  EXPECT_TRUE(controller.JobActive());
  EXPECT_EQ(view.waits.count(Wait::kHeldStart), 1u);
  EXPECT_FALSE(view.startEnabled);
  disc->hold = false;
  ASSERT_TRUE(Settle());
  ASSERT_EQ(view.outcomes.size(), 1u);
  EXPECT_EQ(view.outcomes[0].outcome, JobOutcome::kComplete);
  // The read gave way before its first index.
  ASSERT_GE(view.contents.size(), 2u);
  EXPECT_EQ(ShownFrames(view.contents[1], {0}), std::vector<int>{-1});
  EXPECT_TRUE(view.contents[1].stopped);
  EXPECT_EQ(ShownFrames(controller.Contents(), {0, 2}),
            (std::vector<int>{testing::kFirstMovieFrames, testing::kThirdMovieFrames}));
  EXPECT_FALSE(controller.Contents().stopped);
  EXPECT_TRUE(view.startEnabled);
}

TEST_F(ContentsReadingTest, ACloseDuringTheReadStopsItAndEndsOnceItHas) {
  ReadyHeld();
  // A read is no job: nothing is asked.
  EXPECT_TRUE(controller.MayClose());
  EXPECT_TRUE(view.questions.empty());
  controller.CloseWhenEnded();
  controller.OnWait(Wait::kClose);
  EXPECT_FALSE(view.closed);
  disc->hold = false;
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(view.closed);
  // Nothing more of the disc was shown.
  EXPECT_EQ(view.contents.size(), 1u);
}

TEST_F(ContentsReadingTest, ANewDiscDuringTheReadIsReadAfresh) {
  ReadyHeld();
  controller.OnSelectDrive();
  // The dialog gives up the device the read uses: it waits for the read to stop.
  EXPECT_EQ(view.driveDialogs, 0);
  EXPECT_EQ(view.waits.count(Wait::kDriveDialog), 1u);
  disc->hold = false;
  ASSERT_TRUE(Settle());
  EXPECT_EQ(view.driveDialogs, 1);
  // What the stopped read found is not shown: the new disc's contents are, whole.
  ASSERT_EQ(view.contents.size(), 3u);
  EXPECT_EQ(ShownFrames(view.contents[1], {0}), std::vector<int>{-1});
  EXPECT_EQ(ShownFrames(view.contents[2], {0, 2}),
            (std::vector<int>{testing::kFirstMovieFrames, testing::kThirdMovieFrames}));
}

// A read that finds no disc of the game shows nothing and holds nothing up.
TEST_F(ContentsReadingTest, AFailedReadShowsNothing) {
  std::ofstream(folder / "other.iso") << std::string(64 * 2048, '\0');
  ASSERT_TRUE(drives.SelectImage(folder.Path() / "other.iso"));
  controller.Ready(ui);
  ASSERT_TRUE(Settle());
  for (const DiscContents& shown : view.contents) {
    EXPECT_EQ(ShownFrames(shown, {0, 1, 2}), (std::vector<int>{-1, -1, -1}));
  }
  EXPECT_EQ(view.ejectAvailable, std::vector<bool>{false});
}

// The time left of a job over movies whose contents are known comes from their bytes.
TEST_F(ContentsReadingTest, AJobOverKnownMoviesCountsItsTimeByTheirBytes) {
  double now = 0;
  JobController timed{view, drives, settings, [&] { return now; }};
  QueuedJobUi timedUi{timed};
  timed.Ready(timedUi);
  while (timed.DriveBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  disc->hold = true;
  timed.OnStart(Marks({0, 2}));
  disc->WaitForHeldRead();
  const uint64_t bytes = timed.Contents().movies[0].bytes + timed.Contents().movies[2].bytes;
  // A quarter of the bytes in 2 s: 6 s left by the bytes, where the share done (three
  // quarters of the first of two movies) would say 3 s.
  now = 2;
  timed.OnProgress({1, 1, 2, 3, 4, bytes / 4, bytes / 2});
  EXPECT_EQ(timed.Time().Texts().left, "0:06");
  disc->hold = false;
  timed.OnAbort();
  timedUi.RunUntilWorkerEnds();
}

// The tray opens after a complete job from a drive when the user asked for it, once the job's
// worker has returned; never for a disc image, nor after a job that did not end whole.
TEST_F(ContentsReadingTest, TheDiscIsEjectedAfterACompleteJobFromADriveOnly) {
  struct Case {
    const char* name;
    bool eject;
    bool image;
    bool abort;
    int ejects;
    bool refused = false;  // the drive does not open its tray: the user is told
  };
  const Case cases[] = {
      {"asked, from a drive", true, false, false, 1},
      {"asked, the drive refuses", true, false, false, 1, true},
      {"not asked", false, false, false, 0},
      {"asked, from an image", true, true, false, 0},
      {"asked, the job aborted", true, false, true, 0},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    HeldDiscDrive* held = nullptr;
    DriveChoice choice{[&] {
      auto made = std::make_unique<HeldDiscDrive>(dir.Path());
      held = made.get();
      return made;
    }};
    choice.Backend();
    if (c.image) {
      ASSERT_TRUE(choice.SelectImage(dir.Path() / "disc.iso"));
    }
    WindowSettings chosen{{{}, dir.Path() / "out", 1}, movieNamesEnglish};
    chosen.SetEjectWhenDone(c.eject);
    FakeView window;
    JobController job{window, choice, chosen};
    QueuedJobUi jobUi{job};
    job.Ready(jobUi);
    while (job.DriveBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.OnWait(Wait::kDisc);
    held->hold = c.abort;
    held->ejectWorks = !c.refused;
    job.OnStart(Marks({0}));
    if (c.abort) {
      held->WaitForHeldRead();
      job.OnAbort();
      held->hold = false;
    }
    ASSERT_TRUE(jobUi.RunUntilWorkerEnds()) << c.name;
    EXPECT_EQ(held->ejects, 0) << c.name;
    while (window.waits.count(Wait::kDisc) || job.DriveBusy()) job.OnWait(Wait::kDisc);
    EXPECT_EQ(held->ejects, c.ejects) << c.name;
    EXPECT_EQ(std::count(window.boxes.begin(), window.boxes.end(), "notice: eject"), c.refused)
        << c.name;
    EXPECT_EQ(window.ejectAvailable, std::vector<bool>{!c.image}) << c.name;
  }
}

}  // namespace
}  // namespace reelout
