/*
 * Reports an early failure and passes the exit status through, so a caller can report and return
 * in one statement.
 */
#include "cli/failure_before_job.h"

#include <cstdio>

#include "cli/json_ui.h"

namespace reelout::cli {

int FailBeforeJob(const FailureContext& context, const std::string& text, int exitStatus) {
  std::fprintf(stderr, "%s\n", text.c_str());
  if (context.json) ShowFailureBeforeJob(stdout, text, context.job, exitStatus);
  return exitStatus;
}

}  // namespace reelout::cli
