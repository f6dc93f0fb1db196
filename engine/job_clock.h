#pragma once
// How long a job has run and how long it has left, and how fast it goes: in megabytes of disc
// data a second and in the movie's seconds extracted per second. Rates are smoothed
// exponentially over a few seconds, so that one slow seek or one quick record does not throw
// the estimate about, and nothing is told until a few seconds of data are in. The caller
// passes the time in (seconds on any steady clock), so a test controls it.
//
// Toolkit-free and not locked: feed and read it on one thread, such as the user-interface
// thread a front end's JobUi hands ShowProgress to.

#include <cstdint>
#include <optional>

#include "engine/job_ui.h"

namespace reelout {

struct JobEstimate {
  double elapsed = 0;                    // seconds since Start
  std::optional<double> secondsLeft;     // unknown until enough is known
  std::optional<double> bytesPerSecond;  // disc data read, smoothed
  std::optional<double> realTime;        // movie seconds extracted per second, smoothed
};

// Seconds on the steady clock, the time a front end feeds a JobClock.
double SteadySeconds();

class JobClock {
 public:
  // Seconds over which the rates are smoothed, and before which nothing is estimated.
  static constexpr double kSmoothingSeconds = 5;
  static constexpr double kWarmUpSeconds = 2;
  // Updates closer together than this are taken together.
  static constexpr double kSampleSeconds = 0.25;

  // frameRate: the edition's (FrameRate), to tell the movie's seconds from its frames.
  explicit JobClock(double frameRate) : frameRate_(frameRate) {}

  // The job begins at now; jobBytes, when known (the marked movies' bytes from the disc's
  // contents), makes the time left that of the bytes left, else of the job's share left.
  void Start(double now, uint64_t jobBytes = 0);
  // The job's progress as ShowProgress gave it, at now.
  void Update(const JobProgress& progress, double now);
  // The estimate at now: a stall since the last update slows the rates as no data would.
  JobEstimate Estimate(double now) const;

 private:
  struct Rates {
    double bytes = 0;
    double frames = 0;
    double share = 0;
  };
  struct Totals {
    double bytes = 0;
    double frames = 0;
    double share = 0;
  };
  // The job's totals so far from a progress that counts one movie at a time or all at once.
  Totals JobTotals(const JobProgress& progress);
  Rates Decayed(double now) const;

  double frameRate_;
  uint64_t jobBytes_ = 0;
  double start_ = 0;
  // The movies finished before the one a serial job's progress counts.
  int position_ = 0;
  double bytesBefore_ = 0;
  double framesBefore_ = 0;
  Totals lastSeen_;  // of the movie the progress counted last
  Totals sampled_;   // the job's totals at the last sample
  double sampledAt_ = 0;
  Totals latest_;  // the job's totals at the last update
  std::optional<Rates> rates_;
};

}  // namespace reelout
