#pragma once
// The program's one main window: the movie list with its marks, start and abort, the two
// status lines, the menu and the About box. It runs the drive selection dialog while it
// initialises and owns the drive, the engine and the worker for the program's life.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/job_thread.h"
#include "ui/qt/drive_choice.h"

class QMenuBar;
class QProgressBar;
class QPushButton;

namespace reelout {

class MovieList;
class QtJobUi;
class ElidedLine;
enum class JobOutcome;

class CReeloutDlg : public QDialog {
  Q_OBJECT

 public:
  // names: the movie names of the locale; typedSource: pre-filled into the drive selection
  // dialog (an image path from the command line).
  CReeloutDlg(const MovieNames& names, DriveChoice::BackendFactory backend,
              const QString& typedSource = QString(), QWidget* parent = nullptr);
  ~CReeloutDlg() override;

  // Runs the drive selection dialog, then readies the job and fills the list. Before showing.
  void OnInitDialog();

  void OnStart();
  void OnAbort();
  void OnSelectDrive();
  void OnOutputFolder();
  void OnJobCount();
  void OnAbout();

  // Where the job writes its files: the current folder until chosen; shown in the window.
  void SetOutputFolder(const QString& folder);
  const QString& OutputFolder() const { return outputFolder_; }
  // How many movies a job from a disc image extracts at once (from a drive always one):
  // reelout-cli's default, the number of cores, until chosen.
  void SetJobCount(int jobs);
  int JobCount() const { return jobCount_; }
  // What opens a folder for the user (the desktop's file manager unless a test says).
  void SetFolderOpener(std::function<void(const QString&)> opener);

  MovieList& List() { return *list_; }
  QPushButton& StartButton() { return *startButton_; }
  QPushButton& AbortButton() { return *abortButton_; }
  ElidedLine& StatusLine(int line) { return line == 1 ? *statusLine1_ : *statusLine2_; }
  ElidedLine& FolderLine() { return *folderLine_; }
  QProgressBar& Progress() { return *progress_; }
  QMenuBar& MenuBar() { return *menuBar_; }
  DriveChoice& Drives() { return drives_; }
  // The job's worker, from OnInitDialog on.
  JobThread& Worker() { return *jobThread_; }
  // Whether a job runs or waits to run.
  bool JobActive() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Build();
  void BuildMenu();
  // The width the status lines need to show the longest movie name of either language whole.
  int StatusWidthNeeded() const;
  // The marked movies whose files are in the output folder already asked about; false when
  // the user cancels the start.
  bool AskBeforeOverwriting(MovieSelection& selection);
  void Begin(const MovieSelection& selection);
  void BeginDeferred();
  void EnableStart();
  void ShowProgress(const JobProgress& progress);
  // A message of the job; its last one comes in a box that tells how the job ended.
  void ShowJobMessage(const QString& text, MessageKind kind);
  void ShowOutcome(const QString& text, JobOutcome outcome);
  // Whether the user lets a running job be stopped to close the window.
  bool MayClose();
  // Stops a running job and waits for its worker while the window keeps answering, so a
  // message the worker still has on its way cannot hold it.
  void FinishJob();

  const MovieNames& names_;
  QString typedSource_;
  DriveChoice drives_;
  std::unique_ptr<QtJobUi> jobUi_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<JobThread> jobThread_;
  // A start pressed while the aborted worker was still ending: run when it has ended.
  std::optional<MovieSelection> deferred_;
  QTimer deferTimer_;
  QString outputFolder_;
  int jobCount_ = DefaultJobCount();
  std::function<void(const QString&)> openFolder_;
  // The job that runs or ran last: its folder, its marked movies, whether it was aborted and
  // whether an error stopped one of its movies.
  QString jobFolder_;
  int jobMarked_ = 0;
  bool jobAborted_ = false;
  bool jobStoppedMovie_ = false;
  bool closeAllowed_ = false;
  bool closeAsked_ = false;
  // Whether the running job has come to its last box.
  bool outcomeShown_ = false;

  MovieList* list_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* abortButton_ = nullptr;
  ElidedLine* statusLine1_ = nullptr;
  ElidedLine* statusLine2_ = nullptr;
  ElidedLine* folderLine_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
};

}  // namespace reelout
