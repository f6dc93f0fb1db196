#pragma once
// The running job's time under the progress bar: how long it has run, how long it has left and
// how fast it goes, and its share done for the window's title. Shown from a job's start to its
// end only: the finish left in the window afterwards keeps its own texts. The time comes from
// a clock the owner passes in, so that a test controls it.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/job_clock.h"

namespace reelout {

// The line's parts, without the words a toolkit's language files put round them; a part not
// yet known is empty.
struct JobTimeTexts {
  std::string elapsed;   // "0:42"
  std::string left;      // "3:10"
  std::string speed;     // "5.3 MB/s"
  std::string realTime;  // "1.9×"
};

class JobTimeDisplay {
 public:
  // A job begins at now; jobBytes, when known (the marked movies' bytes from the disc's
  // contents), makes the time left that of the bytes left, else of the job's share left.
  void Start(double now, uint64_t jobBytes = 0);
  // The job's progress at now; frameRate: its edition's, known once the job has checked the
  // disc. percent: the share of the job the bar shows.
  void Update(const JobProgress& progress, double frameRate, double now, int percent);
  // The job has ended: nothing is shown.
  void End();

  bool Shown() const { return shown_; }
  int Percent() const { return percent_; }
  JobTimeTexts Texts() const;

 private:
  bool shown_ = false;
  double start_ = 0;
  uint64_t jobBytes_ = 0;
  double now_ = 0;
  int percent_ = 0;
  std::optional<JobClock> clock_;
};

// "0:42 elapsed · 3:10 left · 5.3 MB/s · 1.9×": the known parts joined, elapsedWord and
// leftWord being the language's patterns with "%1" for the time ("%1 elapsed").
std::string JobTimeLine(const JobTimeTexts& texts, const std::string& elapsedWord,
                        const std::string& leftWord);

}  // namespace reelout
