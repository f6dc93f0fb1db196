/*
 * Recognises a job's final messages by their exact English wording, so these literals must match
 * what the job sends.
 */
#include "ui/qt/job_outcome.h"

namespace reelout {

JobOutcome FinalOutcome(const QString& text, bool jobComplete, int markedCount) {
  JobOutcome outcome = JobOutcome::kNotFinal;
  if (text == QLatin1String("Done!")) {
    outcome = jobComplete ? JobOutcome::kComplete : JobOutcome::kIncomplete;
  } else if (text.startsWith(QLatin1String("Incomplete: "))) {
    outcome = JobOutcome::kIncomplete;
  } else if (text == QLatin1String("No movie is marked.")) {
    outcome = JobOutcome::kNothingMarked;
  }
  // With nothing marked even "Done!" becomes kNothingMarked, but other messages stay kNotFinal.
  if (outcome != JobOutcome::kNotFinal && markedCount == 0) outcome = JobOutcome::kNothingMarked;
  return outcome;
}

}  // namespace reelout
