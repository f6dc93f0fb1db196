#include "engine/job_thread.h"

#include <system_error>

namespace reelout {

bool JobThread::Start(const MovieSelection& selection) {
  if (Running()) return false;
  Join();
  selection_ = selection;
  engine_.Drive().ClearAbort();
  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread([this] {
      engine_.ExtractThread(&selection_);
      running_.store(false, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    running_.store(false, std::memory_order_release);
    return false;
  }
  return true;
}

void JobThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace reelout
