#include "cli/extraction.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/exit_status.h"
#include "cli/failure_before_job.h"
#include "cli/json_ui.h"
#include "cli/terminal_ui.h"
#include "engine/disc_check.h"
#include "engine/disc_contents.h"
#include "engine/engine.h"
#include "engine/job_thread.h"
#include "engine/movie_time.h"
#include "engine/utf8_path.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace reelout::cli {

namespace {

// The stop of the job that runs, for the Ctrl+C handler.
std::atomic<int32_t>* interruptibleJob = nullptr;
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
  // A lock-free atomic store, as StopFlag::Request makes: safe in a signal handler.
  if (interruptibleJob) interruptibleJob->store(1, std::memory_order_relaxed);
}

// Runs the job with Ctrl+C as its abort button. Its result; a stop asked before the job began
// still stops it.
JobResult RunInterruptible(JobThread& job, const JobRequest& request) {
  interruptibleJob = &job.Stop().abortRequested;
  std::signal(SIGINT, OnInterrupt);
  if (job.Start(request)) {
    if (interrupted) job.RequestAbort();
    job.Join();
  }
  std::signal(SIGINT, SIG_DFL);
  interruptibleJob = nullptr;
  return job.Result();
}

bool MakeOutputFolder(const std::filesystem::path& output) {
  std::error_code error;
  std::filesystem::create_directories(output, error);
  return !error && std::filesystem::is_directory(output, error);
}

int ExitStatus(const JobResult& result) {
  if (interrupted) return kExitInterrupted;
  if (result.OnlyDamaged()) return kExitDamaged;
  return result.Complete() ? kExitOk : kExitFailed;
}

}  // namespace

int Extract(CDiscDrive& drive, const JobRequest& request, const JobDisplay& display) {
  if (!MakeOutputFolder(request.outputDirectory)) {
    return FailBeforeJob(
        {.json = display.json, .job = true},
        "Cannot create the output folder " + Utf8Text(request.outputDirectory) + ".", kExitFailed);
  }
  const bool progress = !display.quiet && isatty(fileno(stderr));
  TerminalUi terminal(stderr, progress);
  std::optional<JsonUi> json;
  if (display.json) json.emplace(stdout, terminal, *request.names);
  JobUi& ui = json ? static_cast<JobUi&>(*json) : terminal;
  // The disc is told of before the job, which checks it again and refuses it if it must; the
  // time left counts the marked movies' bytes, read from their indexes first.
  const DiscCheck check = progress || json ? CheckDisc(drive) : DiscCheck{};
  if (check.edition) {
    const DiscContents contents = ReadDiscContents(drive, *check.edition, &request.selection);
    if (json) json->ShowDisc(check, contents);
    if (progress) terminal.StartClock(FrameRate(*check.edition), contents.Bytes());
  }
  Engine engine(drive, ui);
  JobThread job(engine, ui);
  const JobResult result = RunInterruptible(job, request);
  terminal.EndProgress();
  const int status = ExitStatus(result);
  if (json) json->ShowEnd(result, interrupted, status);
  return status;
}

}  // namespace reelout::cli
