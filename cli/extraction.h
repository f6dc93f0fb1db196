#pragma once
// The job as reelout-cli runs it: Ctrl+C as its abort button, the terminal's progress line,
// the JSON events when asked for, and the exit status it comes to.

#include "drive/disc_drive.h"
#include "engine/job_request.h"

namespace reelout::cli {

struct JobDisplay {
  bool quiet = false;  // no progress line
  bool json = false;   // the job's events on standard output
};

// Makes the output folder and runs the job; the exit status.
int Extract(CDiscDrive& drive, const JobRequest& request, const JobDisplay& display);

}  // namespace reelout::cli
