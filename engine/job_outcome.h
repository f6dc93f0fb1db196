#pragma once
// The job's last message tells how it ended; the desktop programs show it in a box of its own.

#include <string_view>

namespace reelout {

enum class JobOutcome {
  kNotFinal,       // any other message of the job
  kComplete,       // "Done!"
  kIncomplete,     // "Incomplete: 05, 22."
  kNothingMarked,  // "No movie is marked."
};

// The outcome a message of the job stands for. jobComplete and markedCount are what the window
// saw of the job itself (no abort, no movie stopped by an error; the marks it started with), and
// they overrule a "Done!" that says more than they do.
JobOutcome FinalOutcome(std::string_view text, bool jobComplete, int markedCount);

}  // namespace reelout
