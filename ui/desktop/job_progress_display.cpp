#include "ui/desktop/job_progress_display.h"

#include <algorithm>

namespace reelout {

namespace {
std::string PlaceText(int position, int count) {
  return std::to_string(position) + "/" + std::to_string(count) + "   ";
}
}  // namespace

void JobProgressDisplay::Reset() {
  perMille_ = 0;
  place_.clear();
  stopped_ = false;
}

bool JobProgressDisplay::Show(const JobProgress& progress) {
  // A movie that a parallel job runs again in its turn tells no place in the job; a movie
  // without frames tells no share.
  if (progress.position < 1 || progress.movieCount <= 0) return false;
  if (progress.moviesDone < 0 && progress.frameTotal == 0) return false;
  const int value = static_cast<int>(JobShareDone(progress) * kWhole);
  perMille_ = std::max(perMille_, value);
  place_ = PlaceText(progress.position, progress.movieCount);
  return true;
}

void JobProgressDisplay::Complete(int movieCount) {
  perMille_ = kWhole;
  place_ = PlaceText(movieCount, movieCount);
}

std::string JobProgressDisplay::Text() const {
  return place_ + std::to_string(perMille_ * 100 / kWhole) + "%";
}

}  // namespace reelout
