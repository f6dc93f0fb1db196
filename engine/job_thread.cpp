#include "engine/job_thread.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace reelout {

int DefaultJobCount() {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

bool JobThread::Start(const JobRequest& request) {
  if (Running()) return false;
  Join();
  request_ = request;
  engine_.SetOutputDirectory(request.outputDirectory);
  if (request.names) engine_.SetMovieNames(*request.names);
  engine_.SetFileChoice(request.files);
  stop_.Clear();
  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread([this] {
      Run();
      running_.store(false, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    running_.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

void JobThread::Run() {
  // The engine reads this job's stop for as long as the job runs, and its own after.
  engine_.SetStopFlag(&stop_);
  if (engine_.BeginJob(request_.selection)) engine_.EndJob(request_.selection, RunMovies());
  engine_.SetStopFlag(nullptr);
}

MarkedOutcome JobThread::RunMovies() {
  // Only a source that gives another drive is read by several workers; this one only tells.
  const bool parallel = request_.jobs > 1 && engine_.Drive().OpenAnother() != nullptr;
  if (!parallel) return engine_.ExtractMarked(request_.selection);
  ParallelJob::DriveOpener opener = driveOpener_;
  if (!opener) opener = [&drive = engine_.Drive()] { return drive.OpenAnother(); };
  ParallelJob pool(engine_, ui_, std::move(opener), request_.jobs);
  return pool.Run(request_.selection);
}

void JobThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace reelout
