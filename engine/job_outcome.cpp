/*
 * Sorts a job's messages by their text, so the strings here must stay identical to those of
 * Engine::OutcomeMessage.
 */
#include "engine/job_outcome.h"

namespace reelout {

JobOutcome FinalOutcome(std::string_view text, bool jobComplete, int markedCount) {
  JobOutcome outcome = JobOutcome::kNotFinal;
  if (text == "Done!") {
    outcome = jobComplete ? JobOutcome::kComplete : JobOutcome::kIncomplete;
  } else if (text.starts_with("Incomplete: ")) {
    outcome = JobOutcome::kIncomplete;
  } else if (text == "No movie is marked.") {
    outcome = JobOutcome::kNothingMarked;
  }
  // An empty selection overrides the other final outcomes, but leaves ordinary messages as
  // kNotFinal.
  if (outcome != JobOutcome::kNotFinal && markedCount == 0) outcome = JobOutcome::kNothingMarked;
  return outcome;
}

}  // namespace reelout
