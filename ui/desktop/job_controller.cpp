#include "ui/desktop/job_controller.h"

#include <algorithm>
#include <system_error>

#include "engine/movie_time.h"
#include "ui/desktop/contents_texts.h"
#include "ui/desktop/overwrite_question.h"

namespace reelout {

namespace {

bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

// No is Enter's: a key pressed in passing must not throw away the movies the job has written
// half-way.
Question QuitQuestion() {
  Question question;
  question.kind = Question::Kind::kQuitDuringJob;
  question.answers = {Answer::kYes, Answer::kNo};
  question.defaultAnswer = Answer::kNo;
  question.escapeAnswer = Answer::kNo;
  return question;
}

JobController::JobController(DesktopView& view, DriveChoice& drives, WindowSettings& settings,
                             std::function<double()> now)
    : view_(view), drives_(drives), settings_(settings), now_(std::move(now)) {}

JobController::~JobController() {
  // The window that shows the job may be going already: nothing more is shown.
  if (jobThread_) jobThread_->RequestAbort();
  Shutdown();
}

void JobController::Ready(JobUi& ui) {
  engine_ = std::make_unique<Engine>(*drives_.Current(), ui);
  engine_->SetMovieNames(settings_.Names());
  jobThread_ = std::make_unique<JobThread>(*engine_, ui);
  ReadContents();
}

void JobController::ReadContents() {
  contents_ = {};
  discardRead_ = false;
  view_.ShowContents(contents_);
  view_.ShowEjectAvailable(EjectAvailable());
  if (reader_.ReadContents(*drives_.Current())) view_.StartWait(Wait::kDisc);
}

void JobController::CollectContents() {
  std::optional<DiscContents> read = reader_.TakeContents();
  if (!read || discardRead_) return;
  contents_ = *read;
  view_.ShowContents(contents_);
}

void JobController::OnDiscWait() {
  if (reader_.Running()) return;
  CollectContents();
  if (reader_.TakeEjectFailure()) view_.ShowNotice(Notice::kEjectFailed, {});
  if (ejectPending_) {
    // The worker of the complete job may still be returning from its last report.
    if (WorkerRunning()) return;
    ejectPending_ = readPending_ = false;
    if (reader_.Eject(*drives_.Current())) return;
  }
  if (readPending_) {
    if (JobActive()) return;
    readPending_ = false;
    if (reader_.ReadContents(*drives_.Current())) return;
  }
  view_.StopWait(Wait::kDisc);
}

bool JobController::JobActive() const {
  return held_ || WorkerRunning();
}

bool JobController::WorkerRunning() const {
  return jobThread_ && jobThread_->Running();
}

void JobController::OnStart(const MovieSelection& marks) {
  if (!jobThread_ || held_ || closing_) return;
  const FileChoice files = settings_.Files();
  const std::optional<MovieSelection> selection =
      AskBeforeOverwriting(view_, settings_.OutputFolder(), settings_.Names(), marks, files);
  if (!selection) return;
  view_.SetStartEnabled(false);
  // The disc the last job left must stay in for this one.
  ejectPending_ = false;
  if (DriveBusy()) {
    // The aborted worker has not yet seen its flag; the state it works on exists once. A read
    // of the contents gives way to the job: what it has read so far stays, and it reads the
    // whole disc again after the job.
    if (reader_.Running()) readPending_ = true;
    reader_.Stop();
    held_ = selection;
    heldFiles_ = files;
    view_.StartWait(Wait::kHeldStart);
    return;
  }
  Begin(*selection, files);
}

void JobController::Begin(const MovieSelection& selection, FileChoice files) {
  const std::filesystem::path folder = settings_.OutputFolder();
  if (!MakeFolder(folder)) {
    view_.ShowNotice(Notice::kFolderUnusable, folder);
    view_.SetStartEnabled(true);
    return;
  }
  request_ = {selection, folder, &settings_.Names(), settings_.JobCount(), files};
  jobMarked_ = static_cast<int>(std::count(selection.begin(), selection.end(), 1));
  jobAborted_ = jobStoppedMovie_ = jobReported_ = outcomeShown_ = finishShown_ = false;
  progress_.Reset();
  view_.ShowProgress(progress_);
  CollectContents();
  const std::optional<MovieContents> marked = MarkedTogether(selection, contents_);
  time_.Start(now_(), marked ? marked->bytes : 0);
  view_.ShowJobTime(time_);
  engine_->SetDrive(*drives_.Current());
  // A drive dialog waiting for the last job is not wanted now.
  view_.StopWait(Wait::kDriveDialog);
  // A worker that cannot be started must not leave the button disabled for good.
  if (!jobThread_->Start(request_)) {
    EndTime();
    view_.SetStartEnabled(true);
  }
}

void JobController::DropHeldStart() {
  held_.reset();
  view_.StopWait(Wait::kHeldStart);
}

void JobController::OnAbort() {
  if (JobActive()) jobAborted_ = true;
  if (jobThread_) jobThread_->RequestAbort();
  DropHeldStart();
  if (!closing_) view_.SetStartEnabled(true);
}

void JobController::OnSelectDrive() {
  // A worker that has reported the job's end is only returning: the user sees no job, so the
  // dialog opens once it has ended. Waiting here could meet a worker held by the last box.
  if (jobReported_ && !held_ && WorkerRunning()) {
    view_.StartWait(Wait::kDriveDialog);
    return;
  }
  // The dialog closes the device the worker reads from.
  if (JobActive()) {
    view_.ShowNotice(Notice::kDriveBusy, {});
    return;
  }
  // And the one the contents are read from: that read is of a disc given up.
  if (reader_.Running()) {
    reader_.Stop();
    discardRead_ = true;
    readPending_ = false;
    view_.StartWait(Wait::kDriveDialog);
    return;
  }
  view_.RunDriveDialog();
  if (!engine_) return;
  engine_->SetDrive(*drives_.Current());
  ReadContents();
}

void JobController::OnWait(Wait wait) {
  if (wait == Wait::kDisc) {
    OnDiscWait();
    return;
  }
  if (DriveBusy()) return;
  view_.StopWait(wait);
  switch (wait) {
    case Wait::kHeldStart:
      if (held_) {
        const MovieSelection selection = *held_;
        held_.reset();
        Begin(selection, heldFiles_);
      }
      break;
    case Wait::kDriveDialog:
      OnSelectDrive();
      break;
    case Wait::kClose:
      view_.CloseWindow();
      break;
    case Wait::kDisc:
      break;
  }
}

bool JobController::MayClose() {
  // A second close while the question is up is that question.
  if (closeAsked_) return false;
  // A job that has come to its last box has nothing left to stop.
  if (closeAllowed_ || outcomeShown_ || !JobActive()) return true;
  closeAsked_ = true;
  closeAllowed_ = view_.Ask(QuitQuestion()) == Answer::kYes;
  closeAsked_ = false;
  return closeAllowed_;
}

void JobController::StopForClosing() {
  closing_ = true;
  reader_.Stop();
  discardRead_ = true;
  ejectPending_ = readPending_ = false;
  DropHeldStart();
  if (jobThread_) jobThread_->RequestAbort();
}

void JobController::CloseWhenEnded() {
  if (closing_) return;
  StopForClosing();
  view_.StartWait(Wait::kClose);
}

void JobController::OnJobMessage(const std::string& text, MessageKind kind) {
  // While closing, the worker is stopping: it is not held behind a box.
  if (closing_) return;
  // Every error of a running job leaves a movie short of its end.
  if (kind == MessageKind::kError) jobStoppedMovie_ = true;
  view_.ShowJobMessage(text, kind);
}

void JobController::OnProgress(const JobProgress& progress) {
  if (!progress_.Show(progress)) return;
  view_.ShowProgress(progress_);
  // The worker set the edition before it reported the job's first progress.
  time_.Update(progress, FrameRate(engine_->currentEdition), now_(),
               progress_.PerMille() * 100 / JobProgressDisplay::kWhole);
  view_.ShowJobTime(time_);
}

void JobController::EndTime() {
  if (!time_.Shown()) return;
  time_.End();
  view_.ShowJobTime(time_);
}

bool JobController::OnJobEnded() {
  jobReported_ = true;
  if (!held_) EndTime();
  // A held start keeps the button down until its own worker enables it.
  if (held_ || closing_) return false;
  view_.SetStartEnabled(true);
  return true;
}

JobOutcome JobController::SeenOutcome(const JobResult& result) const {
  if (jobMarked_ == 0) return JobOutcome::kNothingMarked;
  if (result.outcome == JobOutcome::kComplete && (jobAborted_ || jobStoppedMovie_)) {
    return JobOutcome::kIncomplete;
  }
  return result.outcome;
}

void JobController::OnJobResult(const JobResult& result) {
  if (closing_) return;
  const JobOutcome outcome = SeenOutcome(result);
  if (result.outcome == JobOutcome::kNotFinal) {
    OnJobMessage(result.text, MessageKind::kError);
    return;
  }
  // Movies that ran at once may end without telling their place in the job.
  if (outcome == JobOutcome::kComplete) {
    progress_.Complete(jobMarked_);
    view_.ShowProgress(progress_);
  }
  // From here the job has nothing left to stop, also once the box is gone and the worker ends.
  outcomeShown_ = true;
  EndTime();
  if (outcome == JobOutcome::kComplete && settings_.EjectWhenDone() && EjectAvailable()) {
    ejectPending_ = true;
    view_.StartWait(Wait::kDisc);
  }
  view_.DrawAttention();
  const OutcomeBox box{result.text, outcome, outcome != JobOutcome::kComplete,
                       outcome == JobOutcome::kIncomplete && jobAborted_,
                       outcome != JobOutcome::kNothingMarked};
  if (view_.ShowOutcome(box)) view_.OpenFolder(request_.outputDirectory);
  ShowFinish(result.text, outcome);
}

void JobController::ShowFinish(const std::string& text, JobOutcome outcome) {
  // A start made while the box was up is the next job already, and a closing window shows
  // nothing more.
  if (held_ || closing_ || !outcomeShown_) return;
  finishShown_ = true;
  view_.ShowStatusLines(text, {});
  if (outcome == JobOutcome::kIncomplete) progress_.Stop();
  view_.ShowProgress(progress_);
}

void JobController::OnMarksChanged() {
  if (!finishShown_) return;
  finishShown_ = false;
  view_.ShowStatusLines({}, {});
  progress_.Reset();
  view_.ShowProgress(progress_);
}

void JobController::Shutdown() {
  held_.reset();
  reader_.Stop();
  reader_.Join();
  // The worker is joined here, before the drive goes.
  jobThread_.reset();
  engine_.reset();
}

}  // namespace reelout
