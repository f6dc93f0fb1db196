#pragma once
// The job's last message tells how it ended; the desktop programs show it in a box of its own.

namespace reelout {

enum class JobOutcome {
  kNotFinal,       // any other message of the job
  kComplete,       // "Done!"
  kIncomplete,     // "Incomplete: 05, 22."
  kNothingMarked,  // "No movie is marked."
};

}  // namespace reelout
