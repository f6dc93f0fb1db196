#pragma once
// The window's own work on the drive beside the jobs: reading the disc's contents once a disc
// is chosen, and opening the tray after a job. On a drive both take seconds, so they run on a
// thread of their own, one at a time, and never while a job's worker reads the same drive:
// the job controller sees to that.

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "drive/disc_drive.h"
#include "engine/disc_contents.h"
#include "engine/stop_flag.h"

namespace reelout {

class DiscReader {
 public:
  DiscReader() = default;
  // Stops a read and waits for the thread.
  ~DiscReader();
  DiscReader(const DiscReader&) = delete;
  DiscReader& operator=(const DiscReader&) = delete;

  // Checks the disc in drive and reads every movie's index; a failed check reads nothing.
  // False when a read or an eject still runs, or no thread can be made.
  bool ReadContents(CDiscDrive& drive);
  bool Eject(CDiscDrive& drive);
  // Asks a read to end after the index it reads; an eject runs to its end.
  void Stop() { stop_.Request(); }
  bool Running() const { return running_.load(std::memory_order_acquire); }
  // What the read that has ended found, once; none while one runs or after an eject.
  std::optional<DiscContents> TakeContents();
  // Whether the eject that has ended failed, once.
  bool TakeEjectFailure();
  void Join();

 private:
  template <typename Work>
  bool Run(Work work);

  std::thread thread_;
  std::atomic<bool> running_{false};
  StopFlag stop_;
  std::mutex mutex_;
  std::optional<DiscContents> contents_;
  bool ejectFailed_ = false;
};

}  // namespace reelout
