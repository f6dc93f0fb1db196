#pragma once
// The worker thread of a front end: at most one job at a time, always joined.

#include <atomic>
#include <thread>

#include "engine/engine.h"

namespace reelout {

class JobThread {
 public:
  explicit JobThread(Engine& engine) : engine_(engine) {}
  ~JobThread() { Join(); }
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Copies the selection, clears the abort flag and starts ExtractThread. Refuses (false) while
  // a worker still runs, or when no thread can be created; a finished worker is joined first.
  bool Start(const MovieSelection& selection);
  // Whether a worker is still running its job.
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // Waits for the worker, if any, to end.
  void Join();

 private:
  Engine& engine_;
  MovieSelection selection_{};
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace reelout
