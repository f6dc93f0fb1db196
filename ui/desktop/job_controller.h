#pragma once
// The job as both desktop programs run it: when a start may begin, what it asks first, a start
// held while an aborted worker ends, the abort, the job's messages and the box that tells how
// it ended, the drive dialog refused during a job, and the question before the window closes
// on a running job; and the disc's contents read once a disc is chosen, and the eject after a
// complete job, each on a thread of its own that never reads the drive beside the job's. It
// owns the engine and the worker for the program's life; the window only passes the user's
// input and the worker's reports on, on its user-interface thread.

#include <functional>
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/job_thread.h"
#include "ui/desktop/desktop_settings.h"
#include "ui/desktop/desktop_view.h"
#include "ui/desktop/disc_reader.h"
#include "ui/desktop/drive_choice.h"
#include "ui/desktop/job_progress_display.h"
#include "ui/desktop/job_time_display.h"

namespace reelout {

// The question before the window closes on a running job.
Question QuitQuestion();

class JobController {
 public:
  // now: seconds on a steady clock, for the job's time.
  JobController(DesktopView& view, DriveChoice& drives, WindowSettings& settings,
                std::function<double()> now = SteadySeconds);
  // Stops a running job and waits for its worker.
  ~JobController();
  JobController(const JobController&) = delete;
  JobController& operator=(const JobController&) = delete;

  // Once the drive is chosen: makes the engine and its worker, which report to ui.
  void Ready(JobUi& ui);
  bool IsReady() const { return jobThread_ != nullptr; }
  // The job's worker, from Ready on.
  JobThread& Worker() { return *jobThread_; }
  // Whether a job runs or waits to run.
  bool JobActive() const;
  // Whether a worker still runs (also one that has reported its job's end).
  bool WorkerRunning() const;
  // Whether anything reads the drive: a job's worker, the contents' read or an eject.
  bool DriveBusy() const { return WorkerRunning() || reader_.Running(); }
  // The disc's contents as far as they were read; nothing read until then.
  const DiscContents& Contents() const { return contents_; }
  // Whether the source is a drive, which has a tray to open.
  bool EjectAvailable() const { return drives_.CurrentImage().empty(); }
  const JobProgressDisplay& Progress() const { return progress_; }
  const JobTimeDisplay& Time() const { return time_; }
  // The request of the job that runs or ran last.
  const JobRequest& Request() const { return request_; }

  // The user's input.
  void OnStart(const MovieSelection& marks);
  void OnAbort();
  void OnSelectDrive();
  // The marks were changed: the finish of the last job, left in the window, is cleared.
  void OnMarksChanged();
  // Whether the window may close now, asking the user when a job would be stopped; false also
  // while that question is up.
  bool MayClose();
  // The window is closing: the job, if any, stops, nothing more of it is shown, and
  // Wait::kClose ends the window once the worker has ended.
  void CloseWhenEnded();
  // Stops the job for good, without waiting; for a window that waits on its own.
  void StopForClosing();
  bool Closing() const { return closing_; }
  // A timer of the window's has run.
  void OnWait(Wait wait);

  // The worker's reports, on the user-interface thread.
  void OnJobMessage(const std::string& text, MessageKind kind);
  void OnProgress(const JobProgress& progress);
  // The worker has ended its job (JobUi::EnableStartButton); true when it enabled the start.
  bool OnJobEnded();
  void OnJobResult(const JobResult& result);

  // Joins the worker and lets go of the engine, before the drive goes.
  void Shutdown();

 private:
  void Begin(const MovieSelection& selection, FileChoice files);
  // A disc was chosen: what was known of the last one goes, and its contents are read.
  void ReadContents();
  // Takes what a read that has ended found, unless it was of a disc given up.
  void CollectContents();
  void OnDiscWait();
  void DropHeldStart();
  // The outcome the window saw: an abort pressed or an error shown overrules a "Done!".
  JobOutcome SeenOutcome(const JobResult& result) const;
  // Once the last box is closed: how the job ended stays in the status lines and on the bar.
  void ShowFinish(const std::string& text, JobOutcome outcome);
  void EndTime();

  DesktopView& view_;
  DriveChoice& drives_;
  WindowSettings& settings_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<JobThread> jobThread_;
  std::function<double()> now_;
  JobProgressDisplay progress_;
  JobTimeDisplay time_;
  // A start pressed while the aborted worker was still ending, or while the disc's contents
  // were read: run once nothing reads the drive, with the files its question asked about.
  std::optional<MovieSelection> held_;
  FileChoice heldFiles_ = FileChoice::kParts;
  // The job that runs or ran last: its request, its marked movies, whether it was aborted and
  // whether an error stopped one of its movies.
  JobRequest request_;
  int jobMarked_ = 0;
  bool jobAborted_ = false;
  bool jobStoppedMovie_ = false;
  // The worker has reported the job's end: all it does now is return.
  bool jobReported_ = false;
  // The job has come to its last box: it has nothing left to stop.
  bool outcomeShown_ = false;
  // The status lines and the bar show how the last job ended.
  bool finishShown_ = false;
  bool closing_ = false;
  // The question of a close during a job: up, or answered yes.
  bool closeAsked_ = false;
  bool closeAllowed_ = false;
  // Reads the drive beside the jobs, never while a worker does; joined before the drive goes.
  DiscReader reader_;
  DiscContents contents_;
  // The read running is of a disc given up (another chosen, the window closing).
  bool discardRead_ = false;
  // A complete job from a drive: its tray opens once the worker has returned.
  bool ejectPending_ = false;
  // A read a job took over: it reads the disc again once the job has ended.
  bool readPending_ = false;
};

}  // namespace reelout
