#pragma once
// The worker thread of a front end: at most one job at a time, always joined. From a disc
// image the job may run its movies in parallel; a drive is always read one movie after another,
// where reading in parallel only adds seeks.

#include <atomic>
#include <thread>

#include "engine/engine.h"
#include "engine/parallel_job.h"

namespace reelout {

// The movies a job extracts at once from a disc image unless the user says otherwise: one per
// core the system reports, at least one.
int DefaultJobCount();
// The most a user may ask for.
constexpr int kMaxJobCount = 256;

// Opens a drive of its own for each worker of a parallel job when source is a disc image;
// empty for a drive.
ParallelJob::DriveOpener ImageOpener(CDiscDrive& source);

class JobThread {
 public:
  // ui is the one the engine reports to: the movies run in parallel report to it too.
  JobThread(Engine& engine, JobUi& ui) : engine_(engine), ui_(ui) {}
  ~JobThread() { Join(); }
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Copies the selection, clears the abort flag and starts the job. jobs is how many movies
  // run at once when the engine's drive is a disc image (1 or less: one after another).
  // Refuses (false) while a worker still runs, or when no thread can be created; a finished
  // worker is joined first.
  bool Start(const MovieSelection& selection, int jobs = 1);
  // The same for a whole request: its output folder and names go to the engine first.
  bool Start(const JobRequest& request);
  // How the last job ended; valid once it is no longer Running.
  const JobResult& Result() const { return engine_.LastJobResult(); }
  // Asks the running job, if any, to stop at its next frame record.
  void RequestAbort() { engine_.Drive().RequestAbort(); }
  // Whether a worker is still running its job.
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // Waits for the worker, if any, to end.
  void Join();
  // What gives each worker of a parallel job its drive over the image (tests hold reads with
  // it); ImageOpener of the engine's drive when empty. Before Start.
  void SetDriveOpener(ParallelJob::DriveOpener opener) { driveOpener_ = std::move(opener); }

 private:
  void Run(int jobs);

  Engine& engine_;
  JobUi& ui_;
  ParallelJob::DriveOpener driveOpener_;
  MovieSelection selection_{};
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace reelout
