#pragma once
// reelout-cli --json: the events of a job as JSON lines on standard output, beside what the
// terminal's user interface shows on standard error as it always does.

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/json_line.h"
#include "engine/catalogue.h"
#include "engine/disc_check.h"
#include "engine/disc_contents.h"
#include "engine/job_clock.h"
#include "engine/job_ui.h"

namespace reelout::cli {

class JsonUi : public JobUi {
 public:
  // Progress is written at most this often.
  static constexpr double kProgressSeconds = 0.25;

  // inner: the user interface the job shows itself on besides; names: the job's.
  JsonUi(std::FILE* stream, JobUi& inner, const MovieNames& names);

  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int line, const std::string& text) override;
  void ShowProgress(const JobProgress& progress) override;
  void EnableStartButton() override { inner_.EnableStartButton(); }
  void ShowResult(const JobResult& result) override;
  void ShowFiles(int movie, const std::vector<WrittenFile>& files) override;

  // The disc the job is about to read, once it passed its checks, and the marked movies.
  void ShowDisc(const DiscCheck& check, const DiscContents& contents);
  // The job's end, after it was joined.
  void ShowEnd(const JobResult& result, bool interrupted, int exitStatus);

 private:
  // Says once that the movie began: the first time its progress or its files are shown.
  void ShowMovieStart(int number);

  std::FILE* stream_;
  JobUi& inner_;
  const MovieNames& names_;
  std::optional<JobClock> clock_;
  DiscContents contents_;
  std::array<bool, kMovieCount> started_{};
  int startedCount_ = 0;
  int movieCount_ = 0;
  double lastProgress_ = -1;
};

// A failure that stops reelout-cli before any job, as under --json: its message, and for a job
// asked for (not a listing) the end that tells a script no job ran.
void ShowFailureBeforeJob(std::FILE* stream, const std::string& text, bool job, int exitStatus);

// The members of a disc check as JSON: volume identifier, sectors, edition or failure.
void AddDisc(JsonLine& line, const DiscCheck& check);

}  // namespace reelout::cli
