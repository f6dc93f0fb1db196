#pragma once
// What the progress bar under the status lines shows: the share of the whole job done, with the
// movie's place among the marked ones and the percentage written on it ("2/5   40%"). Within a
// job it never moves back, it is full when every movie was written to its end, and it shows
// where it stopped when the job ended short of that.

#include <string>

#include "engine/job_ui.h"

namespace reelout {

class JobProgressDisplay {
 public:
  static constexpr int kWhole = 1000;

  // Empty, "0%": a job begins.
  void Reset();
  // False (nothing changed) for a progress that tells no place in the job or no share.
  bool Show(const JobProgress& progress);
  // Full: every one of the job's movieCount movies was written to its end (movies extracted at
  // once may end before any progress of theirs was shown).
  void Complete(int movieCount);
  // The job ended with movies short of their end: the bar stays where it was, marked stopped.
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

  // Thousandths of the job.
  int PerMille() const { return perMille_; }
  // "2/5   " of the last progress shown; empty before any.
  const std::string& Place() const { return place_; }
  // The text on the bar: "2/5   40%".
  std::string Text() const;

 private:
  int perMille_ = 0;
  std::string place_;
  bool stopped_ = false;
};

}  // namespace reelout
