#pragma once
// The program's one main window: the movie list with its marks, start and abort, the two
// status lines, the menu and the About box. It runs the drive selection dialog while it
// initialises and owns the drive, the engine and the worker for the program's life.

#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "engine/job_thread.h"
#include "ui/qt/drive_choice.h"

class QLabel;
class QMenuBar;
class QPushButton;

namespace reelout {

class MovieList;
class QtJobUi;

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
  void OnAbout();

  MovieList& List() { return *list_; }
  QPushButton& StartButton() { return *startButton_; }
  QPushButton& AbortButton() { return *abortButton_; }
  QLabel& StatusLine(int line) { return line == 1 ? *statusLine1_ : *statusLine2_; }
  QMenuBar& MenuBar() { return *menuBar_; }
  DriveChoice& Drives() { return drives_; }
  // Whether a job runs or waits to run.
  bool JobActive() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Build();
  void BuildMenu();
  void Begin(const MovieSelection& selection);
  void BeginDeferred();
  void EnableStart();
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

  MovieList* list_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* abortButton_ = nullptr;
  QLabel* statusLine1_ = nullptr;
  QLabel* statusLine2_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
};

}  // namespace reelout
