// The job's time left and speed: honest (the true rate, once known) and steady (no jumps).

#include "engine/job_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "drive/image/image_drive.h"
#include "engine/engine.h"
#include "engine/movie_time.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

using namespace reelout::testing;

constexpr double kNtsc = 30000.0 / 1001.0;

// One movie of `bytes` at `frames`, `done` of it, as the engine shows it.
JobProgress MovieProgress(int position, int count, uint64_t done, uint64_t bytes) {
  JobProgress progress;
  progress.movie = progress.position = position;
  progress.movieCount = count;
  progress.frameTotal = 1000;
  progress.framesDone = static_cast<uint32_t>(done * progress.frameTotal / bytes);
  progress.bytesDone = done;
  progress.byteTotal = bytes;
  return progress;
}

TEST(JobClock, NothingIsToldBeforeTheWarmUp) {
  JobClock clock(kNtsc);
  clock.Start(100);
  for (double t = 100; t < 100 + JobClock::kWarmUpSeconds; t += 0.1) {
    clock.Update(MovieProgress(1, 1, static_cast<uint64_t>((t - 100) * 1e6), 10'000'000), t);
    const JobEstimate estimate = clock.Estimate(t);
    EXPECT_NEAR(estimate.elapsed, t - 100, 1e-9);
    EXPECT_FALSE(estimate.secondsLeft);
    EXPECT_FALSE(estimate.bytesPerSecond);
    EXPECT_FALSE(estimate.realTime);
  }
}

// Data that comes in bursts, steadily or with a stall: the estimate settles on the true
// average and moves little from one update to the next.
TEST(JobClock, ConvergesOnTheTrueRateWithoutJumping) {
  struct Case {
    const char* name;
    std::vector<double> bursts;  // bytes in each 0.1 s, repeated: 1 MB/s on average
  };
  const Case cases[] = {
      {"steady", {100'000}},
      {"a block every 0.4 s", {400'000, 0, 0, 0}},
      {"uneven", {250'000, 50'000, 0, 100'000}},
  };
  constexpr uint64_t kBytes = 30'000'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobClock clock(kNtsc);
    clock.Start(0, kBytes);
    uint64_t done = 0;
    std::optional<double> last;
    for (int step = 1; step <= 200; ++step) {
      done += static_cast<uint64_t>(c.bursts[step % c.bursts.size()]);
      const double now = step * 0.1;
      clock.Update(MovieProgress(1, 1, done, kBytes), now);
      const JobEstimate estimate = clock.Estimate(now);
      if (!estimate.bytesPerSecond) continue;
      const double rate = *estimate.bytesPerSecond;
      if (last && now > 5) {
        EXPECT_LT(std::abs(rate - *last) / *last, 0.12) << now;
      }
      last = rate;
      if (now < 15) continue;
      EXPECT_NEAR(rate, 1e6, 0.12e6) << now;
      EXPECT_NEAR(*estimate.secondsLeft, (kBytes - done) / 1e6, 0.15 * (kBytes - done) / 1e6);
    }
  }
}

TEST(JobClock, AStallSlowsTheEstimate) {
  JobClock clock(kNtsc);
  clock.Start(0, 20'000'000);
  for (int step = 1; step <= 100; ++step) {
    clock.Update(MovieProgress(1, 1, step * 100'000u, 20'000'000), step * 0.1);
  }
  const JobEstimate going = clock.Estimate(10);
  const JobEstimate stalled = clock.Estimate(15);
  EXPECT_NEAR(*going.secondsLeft, 10, 0.5);
  EXPECT_LT(*stalled.bytesPerSecond, *going.bytesPerSecond * 0.5);
  EXPECT_GT(*stalled.secondsLeft, *going.secondsLeft * 2);
}

// A job of movies one after another counts each movie's bytes from 0: the job's rate carries
// on across the change, and without the job's bytes the share left gives the time left.
TEST(JobClock, MoviesOneAfterAnotherAddUp) {
  JobClock clock(kNtsc);
  clock.Start(0);
  constexpr uint64_t kMovie = 5'000'000;
  std::optional<double> last;
  for (int step = 1; step <= 200; ++step) {
    const uint64_t job = step * 100'000u;
    // A movie's last progress shows all of it, the next one's first none.
    const int position = static_cast<int>((job - 1) / kMovie) + 1;
    clock.Update(MovieProgress(position, 4, job - (position - 1) * kMovie, kMovie), step * 0.1);
    const JobEstimate estimate = clock.Estimate(step * 0.1);
    if (!estimate.bytesPerSecond) continue;
    EXPECT_NEAR(*estimate.bytesPerSecond, 1e6, 0.05e6) << step;
    EXPECT_NEAR(*estimate.secondsLeft, 20 - step * 0.1, 1) << step;
    // 1000 frames of 5 MB at 1 MB/s: 200 frames a second, 6.67 times real time.
    EXPECT_NEAR(*estimate.realTime, 200 / kNtsc, 0.1);
  }
}

// An image drive whose every read waits until the test lets it go, each after the same time
// on the test's clock: the drive's true rate is known.
class HeldDrive : public CImageDrive {
 public:
  using CImageDrive::CImageDrive;
  const uint8_t* ReadSector(uint32_t lba) override {
    Hold();
    return CImageDrive::ReadSector(lba);
  }
  const uint8_t* Read32Sectors(uint32_t lba) override {
    Hold();
    return CImageDrive::Read32Sectors(lba);
  }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    Hold();
    return CImageDrive::ReadSectors(lba, count);
  }
  // Waits until a read waits (false: the job ended), runs before() and lets the read go. The
  // job is held in the read meanwhile, so whatever before() changes it sees from then on.
  template <typename Before>
  bool ReleaseNext(const std::atomic<bool>& ended, Before before) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return waiting_ > 0 || ended; });
    if (waiting_ == 0) return false;
    before();
    --waiting_;
    ++released_;
    changed_.notify_all();
    return true;
  }
  void Wake() { changed_.notify_all(); }

 private:
  void Hold() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_ > 0; });
    --released_;
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  int released_ = 0;
};

class ClockedUi : public RecordingUi {
 public:
  explicit ClockedUi(const std::atomic<double>& now) : now_(now) {}
  void ShowProgress(const JobProgress& shown) override {
    clock.Update(shown, now_);
    estimates.push_back(clock.Estimate(now_));
  }
  JobClock clock{kNtsc};
  std::vector<JobEstimate> estimates;

 private:
  const std::atomic<double>& now_;
};

TEST(JobClock, AJobOnAHeldDriveIsTimedAtTheDrivesRate) {
  TempDir dir;
  const std::filesystem::path image = dir.Path() / "disc.iso";
  mkdisc::Records movie;
  for (int k = 0; k < 300; ++k) {
    movie.push_back(Record(false, Chunk(25600, std::vector<uint8_t>(25600))));
  }
  uint64_t bytes = 0;
  for (const auto& record : movie) bytes += record.size();
  {
    mkdisc::DiscImage disc;
    ASSERT_TRUE(disc.Create(image, 2210704, "FINAL_FANTASY_X"));
    ASSERT_TRUE(disc.WriteMovie(FindDiscEdition(2210704)->startSectors[0], movie));
    ASSERT_TRUE(disc.Close());
  }
  HeldDrive drive(image);
  std::atomic<double> now{0};
  ClockedUi ui(now);
  ui.clock.Start(0, bytes);
  Engine engine(drive, ui);
  engine.SetOutputDirectory(dir.Path());
  // Every block is read when the records reach it: the test's clock moves with the reads.
  engine.SetReadAhead(false);
  MovieSelection selection{};
  selection[0] = 1;
  std::atomic<bool> ended{false};
  std::thread job([&] {
    engine.ExtractThread(&selection);
    ended = true;
    drive.Wake();
  });
  constexpr double kPerRead = 0.1;  // one 64 KiB block a tenth of a second
  // The clock moves while the job waits for a read, never while it reports its progress.
  while (drive.ReleaseNext(ended, [&] { now = now + kPerRead; })) {
  }
  job.join();
  ASSERT_TRUE(engine.LastJobComplete());
  const double trueRate = kReadAheadBytes / kPerRead;
  std::optional<double> last;
  for (const JobEstimate& estimate : ui.estimates) {
    if (!estimate.bytesPerSecond) continue;
    if (last) {
      EXPECT_LT(std::abs(*estimate.bytesPerSecond - *last) / *last, 0.1);
    }
    last = estimate.bytesPerSecond;
  }
  ASSERT_TRUE(last);
  EXPECT_NEAR(*last, trueRate, 0.05 * trueRate);
  const JobEstimate& final = ui.estimates.back();
  EXPECT_NEAR(final.elapsed, now, kPerRead);
  EXPECT_LT(*final.secondsLeft, 2 * kPerRead);
}

}  // namespace
}  // namespace reelout
