#include "engine/job_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace reelout {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void JobClock::Start(double now, uint64_t jobBytes) {
  *this = JobClock(frameRate_);
  start_ = now;
  sampledAt_ = now;
  jobBytes_ = jobBytes;
}

JobClock::Totals JobClock::JobTotals(const JobProgress& progress) {
  const Totals movie{static_cast<double>(progress.bytesDone),
                     static_cast<double>(progress.framesDone), JobShareDone(progress)};
  // Movies at once: every count is already the job's.
  if (progress.moviesDone >= 0) return movie;
  if (progress.position != position_) {
    // A new movie: the one counted before is done with what it last showed.
    if (position_ != 0) {
      bytesBefore_ += lastSeen_.bytes;
      framesBefore_ += lastSeen_.frames;
    }
    position_ = progress.position;
  }
  lastSeen_ = movie;
  return {bytesBefore_ + movie.bytes, framesBefore_ + movie.frames, movie.share};
}

void JobClock::Update(const JobProgress& progress, double now) {
  latest_ = JobTotals(progress);
  const double interval = now - sampledAt_;
  if (interval < kSampleSeconds) return;
  const Rates measured{(latest_.bytes - sampled_.bytes) / interval,
                       (latest_.frames - sampled_.frames) / interval,
                       (latest_.share - sampled_.share) / interval};
  if (now - start_ >= kWarmUpSeconds) {
    if (!rates_) {
      // The first estimate is the average so far, which the warm-up made worth something.
      const double since = now - start_;
      rates_ = Rates{latest_.bytes / since, latest_.frames / since, latest_.share / since};
    } else {
      // Exponential smoothing by time, not by update: however often the progress comes, a
      // second of data weighs the same.
      const double weight = 1 - std::exp(-interval / kSmoothingSeconds);
      rates_->bytes += weight * (measured.bytes - rates_->bytes);
      rates_->frames += weight * (measured.frames - rates_->frames);
      rates_->share += weight * (measured.share - rates_->share);
    }
  }
  sampled_ = latest_;
  sampledAt_ = now;
}

JobClock::Rates JobClock::Decayed(double now) const {
  Rates rates = *rates_;
  const double stalled = now - sampledAt_;
  if (stalled <= kSampleSeconds) return rates;
  // Nothing has come since the last sample: that is what the rates are told.
  const double keep = std::exp(-stalled / kSmoothingSeconds);
  return Rates{rates.bytes * keep, rates.frames * keep, rates.share * keep};
}

JobEstimate JobClock::Estimate(double now) const {
  JobEstimate estimate;
  estimate.elapsed = std::max(0.0, now - start_);
  if (!rates_) return estimate;
  const Rates rates = Decayed(now);
  estimate.bytesPerSecond = rates.bytes;
  estimate.realTime = rates.frames / frameRate_;
  if (jobBytes_ > 0 && rates.bytes > 0) {
    const double left = std::max(0.0, static_cast<double>(jobBytes_) - latest_.bytes);
    estimate.secondsLeft = left / rates.bytes;
  } else if (jobBytes_ == 0 && rates.share > 0) {
    estimate.secondsLeft = std::max(0.0, 1 - latest_.share) / rates.share;
  }
  return estimate;
}

}  // namespace reelout
