/*
 * Runs one drive task at a time on a background thread and hands its result over through
 * mutex-guarded fields. Run clears the last result and starts the work; the Take methods yield
 * nothing until running_ falls, then give the result once.
 */
#include "ui/desktop/disc_reader.h"

#include <system_error>
#include <utility>

#include "engine/disc_check.h"

namespace reelout {

DiscReader::~DiscReader() {
  Stop();
  Join();
}

template <typename Work>
bool DiscReader::Run(Work work) {
  if (Running()) return false;
  // An ended thread stays joinable, and assigning over a joinable std::thread would terminate the
  // program.
  Join();
  stop_.Clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    contents_.reset();
    ejectFailed_ = false;
  }
  // Set before the thread starts, or a quick work's false could be overwritten and Running() stay
  // true.
  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread([this, work = std::move(work)] {
      work();
      running_.store(false, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    running_.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

bool DiscReader::ReadContents(CDiscDrive& drive) {
  return Run([this, &drive] {
    const DiscCheck check = CheckDisc(drive);
    DiscContents contents;
    if (check.edition) contents = ReadDiscContents(drive, *check.edition, nullptr, &stop_);
    std::lock_guard<std::mutex> lock(mutex_);
    // A failed check stores empty contents, not nullopt.
    contents_ = contents;
  });
}

bool DiscReader::Eject(CDiscDrive& drive) {
  return Run([this, &drive] {
    const bool ejected = drive.Eject();
    std::lock_guard<std::mutex> lock(mutex_);
    ejectFailed_ = !ejected;
  });
}

std::optional<DiscContents> DiscReader::TakeContents() {
  if (Running()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(contents_, std::nullopt);
}

bool DiscReader::TakeEjectFailure() {
  if (Running()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(ejectFailed_, false);
}

void DiscReader::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace reelout
