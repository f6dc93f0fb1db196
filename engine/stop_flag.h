#pragma once
// The job's stop: raised by the user (a button, Ctrl+C) and read at every frame record by the
// engine, its movie stream and every worker of a parallel job, which all hold the same one.

#include <atomic>
#include <cstdint>

namespace reelout {

class StopFlag {
 public:
  // Carries no other data, so relaxed; a lock-free store, so a signal handler may raise it.
  void Request() { abortRequested.store(1, std::memory_order_relaxed); }
  bool Requested() const { return abortRequested.load(std::memory_order_relaxed) != 0; }
  void Clear() { abortRequested.store(0, std::memory_order_relaxed); }

  std::atomic<int32_t> abortRequested{0};
};

static_assert(std::atomic<int32_t>::is_always_lock_free);

}  // namespace reelout
