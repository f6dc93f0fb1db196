#include "engine/job_thread.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "drive/image/image_drive.h"

namespace reelout {

int DefaultJobCount() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

ParallelJob::DriveOpener ImageOpener(CDiscDrive& source) {
  const auto* image = dynamic_cast<const CImageDrive*>(&source);
  if (!image) return {};
  return [path = image->ImagePath()] { return std::make_unique<CImageDrive>(path); };
}

bool JobThread::Start(const MovieSelection& selection, int jobs) {
  if (Running()) return false;
  Join();
  selection_ = selection;
  engine_.Drive().ClearAbort();
  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread([this, jobs] {
      Run(jobs);
      running_.store(false, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    running_.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

bool JobThread::Start(const JobRequest& request) {
  if (Running()) return false;
  engine_.SetOutputDirectory(request.outputDirectory);
  if (request.names) engine_.SetMovieNames(*request.names);
  return Start(request.selection, request.jobs);
}

void JobThread::Run(int jobs) {
  // The pool takes over the engine's movies for this job only: the next job may read a drive.
  std::unique_ptr<ParallelJob> pool;
  ParallelJob::DriveOpener opener = jobs > 1 ? ImageOpener(engine_.Drive()) : nullptr;
  if (opener && driveOpener_) opener = driveOpener_;
  if (opener) pool = std::make_unique<ParallelJob>(engine_, ui_, std::move(opener), jobs);
  engine_.ExtractThread(&selection_);
}

void JobThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace reelout
