#include "engine/job_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "drive/image/image_drive.h"
#include "tests/engine/fake_drive.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

// Holds the worker in its first message until the test lets it go.
class GateUi : public JobUi {
 public:
  void ShowMessage(const std::string&, MessageKind) override {
    std::unique_lock lock(mutex_);
    ++shown_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void SetStatusLine(int, const std::string&) override {}
  void ShowProgress(const JobProgress&) override {}
  void EnableStartButton() override {}

  void WaitForMessage(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return shown_ >= count; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int shown_ = 0;
  bool open_ = false;
};

TEST(JobThread, OneJobAtATime) {
  CImageDrive drive("no such image");
  GateUi ui;
  Engine engine(drive, ui);
  JobThread worker(engine, ui);
  const JobRequest request{.jobs = 4};
  worker.RequestAbort();
  ASSERT_TRUE(worker.Start(request));
  EXPECT_FALSE(worker.Stop().Requested());  // a start clears the stop
  ui.WaitForMessage(1);                     // "DVD isn't inserted." holds the worker
  EXPECT_TRUE(worker.Running());
  EXPECT_FALSE(worker.Start(request));
  ui.Open();
  worker.Join();
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(worker.Result().outcome, JobOutcome::kNotFinal);
  EXPECT_EQ(worker.Result().text, "DVD isn't inserted.");
  EXPECT_TRUE(worker.Start(request));
  worker.Join();
}

TEST(JobThread, OnlyAnImageIsReadInParallel) {
  CImageDrive image("disc.iso");
  FakeDrive drive(1000);
  EXPECT_EQ(drive.OpenAnother(), nullptr);
  std::unique_ptr<CDiscDrive> opened = image.OpenAnother();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(dynamic_cast<CImageDrive&>(*opened).ImagePath(), image.ImagePath());
  EXPECT_GE(DefaultJobCount(), 1);
}

// Jobs of one image with as many movies at once as asked, each into a folder of its own.
class ImageJob : public ::testing::Test {
 public:
  // Movies of different lengths, so the largest-first order differs from the serial one, and
  // one with no frames, which says so.
  void SetUp() override { ASSERT_TRUE(MasterTinyMovies(image_, kMovies)); }

  // Also the movie status line 1 names at each message.
  class StatusUi : public RecordingUi {
   public:
    void ShowMessage(const std::string& text, MessageKind kind) override {
      RecordingUi::ShowMessage(status[0] + " | " + text, kind);
    }
  };

  struct Outcome {
    std::vector<ShownMessage> messages;
    FolderFiles files;
    std::vector<JobProgress> progress;
    std::string status[2];  // at the job's end
    JobResult result;
  };

  // abortAt: the showing of status line 2 at which the user aborts (0: never); the front end
  // is then held up for `hold` before it goes on.
  Outcome Run(int jobs, int abortAt = 0,
              std::chrono::milliseconds hold = std::chrono::milliseconds(0),
              FileChoice files = FileChoice::kParts) {
    const fs::path out = dir_ / ("jobs" + std::to_string(jobs) + "-" + std::to_string(abortAt) +
                                 "-" + std::to_string(static_cast<int>(files)));
    fs::create_directories(out);
    CImageDrive drive(image_);
    StatusUi ui;
    Engine engine(drive, ui);
    engine.SetMovieNames(movieNamesEnglish);
    engine.SetOutputDirectory(out);
    JobThread worker(engine, ui);
    int shown = 0;
    ui.onStatus = [&](int line, const std::string&) {
      if (line == 2 && ++shown == abortAt) {
        worker.RequestAbort();
        std::this_thread::sleep_for(hold);
      }
    };
    MovieSelection selection{};
    for (const auto& movie : kMovies) selection[movie.first - 1] = 1;
    EXPECT_TRUE(worker.Start({selection, out, &movieNamesEnglish, jobs, files}));
    worker.Join();
    return {
        ui.messages, ReadFolder(out), ui.progress, {ui.status[0], ui.status[1]}, worker.Result()};
  }

  const std::map<int, int> kMovies = {{2, 900}, {3, 400},  {5, 3000}, {7, 1500},
                                      {9, 0},   {11, 600}, {12, 2400}};
  TempDir dir_;
  fs::path image_ = dir_ / "disc.iso";
};

bool SameMessages(const std::vector<ShownMessage>& a, const std::vector<ShownMessage>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.text == y.text && x.kind == y.kind;
  });
}

TEST_F(ImageJob, MoviesInParallelAsOneAfterAnother) {
  const Outcome serial = Run(1);
  ASSERT_EQ(serial.files.size(), 2 * kMovies.size());
  ASSERT_EQ(serial.messages.size(), 2u);
  ASSERT_EQ(serial.messages.back().text, "Extracting... 12: The Dark Aeon | Done!");
  for (int jobs : {2, 4, 8}) {
    SCOPED_TRACE(jobs);
    const Outcome parallel = Run(jobs);
    EXPECT_TRUE(SameMessages(parallel.messages, serial.messages));
    EXPECT_EQ(parallel.status[0], serial.status[0]);
    EXPECT_EQ(parallel.status[1], serial.status[1]);
    EXPECT_TRUE(parallel.files == serial.files);
    EXPECT_EQ(parallel.result.outcome, JobOutcome::kComplete);
    EXPECT_EQ(parallel.result.text, "Done!");
    EXPECT_EQ(parallel.result.incomplete, serial.result.incomplete);
    // The whole job's progress only ever grows.
    double shown = 0;
    for (const JobProgress& progress : parallel.progress) {
      EXPECT_GE(JobShareDone(progress), shown);
      shown = JobShareDone(progress);
    }
  }
}

// The request's choice of files reaches every worker: a Matroska file alone for each movie
// with pictures, the same bytes from any number of workers.
TEST_F(ImageJob, TheFileChoiceOfTheRequestHoldsForEveryWorker) {
  const Outcome serial = Run(1, 0, {}, FileChoice::kMatroska);
  EXPECT_EQ(serial.result.text, "Done!");
  ASSERT_EQ(serial.files.size(), kMovies.size() - 1);  // movie 09 has no picture
  for (const auto& [name, bytes] : serial.files) {
    EXPECT_TRUE(name.ends_with(".mkv")) << name;
    EXPECT_FALSE(bytes.empty()) << name;
  }
  EXPECT_TRUE(Run(4, 0, {}, FileChoice::kMatroska).files == serial.files);
  EXPECT_EQ(Run(4, 0, {}, FileChoice::kBoth).files.size(),
            2 * kMovies.size() + serial.files.size());
}

TEST(JobProgress, ShareOfTheWholeJob) {
  struct Case {
    JobProgress progress;
    double share;
  };
  const Case cases[] = {
      {{.position = 1, .movieCount = 4, .framesDone = 0, .frameTotal = 0}, 0},
      {{.position = 2, .movieCount = 4, .framesDone = 5, .frameTotal = 10}, 0.375},
      {{.position = 4, .movieCount = 4, .framesDone = 10, .frameTotal = 10}, 1},
      // movies at once: the frames are every begun movie's, the movies done say the share
      {{.position = 1, .movieCount = 4, .framesDone = 90, .frameTotal = 100, .moviesDone = 2.5},
       0.625},
      {{.position = 0, .movieCount = 4, .framesDone = 1, .frameTotal = 2}, 0},
      {{.position = 1, .movieCount = 0}, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(JobShareDone(c.progress), c.share);
}

// Whenever the abort comes, the job leaves what a serial run stopped in one of its movies
// leaves, or, when every movie was done by then, the whole job. The status lines of a parallel
// job change about every 20 ms, the job takes several times that.
TEST_F(ImageJob, AbortStopsEveryWorker) {
  const Outcome whole = Run(1);
  std::vector<int> movies;
  for (const auto& movie : kMovies) movies.push_back(movie.first);
  int stoppedJobs = 0;
  for (int abortAt : {1, 2, 4}) {
    SCOPED_TRACE(abortAt);
    const Outcome aborted = Run(4, abortAt);
    std::string failure;
    const std::string listed = MoviesStoppedAsSerial(movies, aborted.files, whole.files, failure);
    EXPECT_EQ(failure, "");
    stoppedJobs += !listed.empty();
    const std::string& last = aborted.messages.back().text;
    EXPECT_EQ(last.substr(last.find(" | ") + 3),
              listed.empty() ? std::string("Done!") : "Incomplete: " + listed + ".");
    EXPECT_EQ(aborted.result.text, last.substr(last.find(" | ") + 3));
    EXPECT_EQ(aborted.result.outcome,
              listed.empty() ? JobOutcome::kComplete : JobOutcome::kIncomplete);
  }
  EXPECT_GT(stoppedJobs, 0);
}

// The workers see the user's stop themselves: a front end that is slow to pass it on (held up
// far longer than the whole job takes) still finds the movie of its turn stopped at its next
// record, not run to its end.
TEST_F(ImageJob, AStopReachesTheWorkersWithoutTheFrontEnd) {
  const Outcome whole = Run(1);
  std::vector<int> movies;
  for (const auto& movie : kMovies) movies.push_back(movie.first);
  const Outcome aborted = Run(4, 1, std::chrono::milliseconds(1500));
  std::string failure;
  const std::string listed = MoviesStoppedAsSerial(movies, aborted.files, whole.files, failure);
  EXPECT_EQ(failure, "");
  EXPECT_FALSE(listed.empty());
}

}  // namespace
}  // namespace reelout
