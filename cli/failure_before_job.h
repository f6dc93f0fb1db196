#pragma once
// A failure that stops reelout-cli before a job or a listing could begin (no drive, an output
// folder that cannot be made, a list of movies that is none): told on standard error as
// always, and under --json on standard output too, so a script that reads only the JSON learns
// of it.

#include <string>

namespace reelout::cli {

struct FailureContext {
  bool json = false;
  bool job = false;  // a job was asked for, not a listing: the JSON closes with an end object
};

// Tells text and returns exitStatus.
int FailBeforeJob(const FailureContext& context, const std::string& text, int exitStatus);

}  // namespace reelout::cli
