#pragma once
// The job's user interface on a terminal: messages on standard error, one line each; the two
// status lines drawn as a single progress line that redraws in place.

#include <cstdint>
#include <cstdio>
#include <string>

#include <optional>

#include "engine/job_clock.h"
#include "engine/job_ui.h"

namespace reelout::cli {

class TerminalUi : public JobUi {
 public:
  // progress: draw the progress line (standard error is a terminal and not --quiet).
  TerminalUi(std::FILE* stream, bool progress);

  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int line, const std::string& text) override;
  void ShowProgress(const JobProgress& progress) override;
  void EnableStartButton() override {}

  // Ends the progress line, so that what follows starts on a line of its own.
  void EndProgress();
  // The progress line tells the time and speed too, from now on: frameRate is the disc's,
  // jobBytes the marked movies' bytes (0: not known).
  void StartClock(double frameRate, uint64_t jobBytes);

 private:
  void Redraw();

  std::FILE* stream_;
  bool progress_;
  bool lineShown_ = false;
  std::string movie_;
  uint32_t done_ = 0;
  uint32_t total_ = 0;
  std::optional<JobClock> clock_;
};

// "  0:42, 3:10 left, 5.3 MB/s, 1.9x": the time elapsed, the time left, the disc data read a
// second and the movies' seconds extracted a second, as much of it as is known.
std::string ClockText(const JobEstimate& estimate);

// "05: Kimahri's Challenge", 12 of 345 frames: the progress line.
std::string ProgressLine(const std::string& movie, unsigned done, unsigned total, int width);

}  // namespace reelout::cli
