#pragma once
// The worker thread of a front end: at most one job at a time, always joined. A job is one
// request and one result. It owns the job's stop, and it alone decides how the marked movies
// run: in parallel from a source that several readers can read at once (a disc image), one
// after another from any other (a drive, where reading in parallel only adds seeks).

#include <atomic>
#include <thread>

#include "engine/engine.h"
#include "engine/job_request.h"
#include "engine/parallel_job.h"
#include "engine/stop_flag.h"

namespace reelout {

// The movies a job extracts at once from a disc image unless the user says otherwise: one per
// core the system reports, at least one.
int DefaultJobCount();

class JobThread {
 public:
  // ui is the one the engine reports to: the movies run in parallel report to it too.
  JobThread(Engine& engine, JobUi& ui) : engine_(engine), ui_(ui) {}
  ~JobThread() { Join(); }
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Gives the engine the request's output folder and names, clears the stop and starts the
  // job. Refuses (false) while a worker still runs, or when no thread can be created; a
  // finished worker is joined first.
  bool Start(const JobRequest& request);
  // How the last job ended; valid once it is no longer Running.
  const JobResult& Result() const { return engine_.LastJobResult(); }
  // Asks the running job, if any, to stop at its next frame record; nothing when none runs
  // (the next Start clears it).
  void RequestAbort() { stop_.Request(); }
  // The job's stop, which every part of the running job reads (a signal handler may raise
  // its atomic directly).
  StopFlag& Stop() { return stop_; }
  // Whether a worker is still running its job.
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // Waits for the worker, if any, to end.
  void Join();
  // For tests: what gives each worker of a parallel job its drive (tests hold reads with it)
  // in place of the engine's drive's OpenAnother. Only a job whose drive has another to open
  // runs in parallel. Before Start.
  void SetDriveOpener(ParallelJob::DriveOpener opener) { driveOpener_ = std::move(opener); }

 private:
  void Run();
  // Runs the marked movies of a begun job, in parallel when the request and the drive allow.
  MarkedOutcome RunMovies();

  Engine& engine_;
  JobUi& ui_;
  ParallelJob::DriveOpener driveOpener_;
  JobRequest request_;
  StopFlag stop_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace reelout
