#pragma once
// The program's one main window: the movie list with its marks, start and abort, the two
// status lines, the menu and the About box. It runs the drive selection dialog while it
// initialises and owns the drive, the engine and the worker for the program's life.

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "ui/desktop/desktop_settings.h"
#include "ui/desktop/desktop_view.h"
#include "ui/desktop/drive_choice.h"
#include "ui/desktop/job_controller.h"

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;

namespace reelout {

class MovieList;
class QtJobUi;
class ElidedLine;

class CReeloutDlg : public QDialog, private DesktopView {
  Q_OBJECT

 public:
  // The text of a box the window shows of its own; folder for kFolderUnusable.
  static QString NoticeText(Notice notice, const std::filesystem::path& folder);
  // names: the movie names of the locale; typedSource: pre-filled into the drive selection
  // dialog (an image path from the command line). Remembers nothing.
  CReeloutDlg(const MovieNames& names, DriveChoice::BackendFactory backend,
              const QString& typedSource = QString(), QWidget* parent = nullptr);
  // start: what the command line gave; store: where the settings are remembered between runs,
  // and what the command line leaves open is taken from.
  CReeloutDlg(const MovieNames& names, DriveChoice::BackendFactory backend,
              const DesktopSettings& start, SettingsStore* store, QWidget* parent = nullptr);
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
  QString OutputFolder() const;
  // How many movies a job from a disc image extracts at once (from a drive always one):
  // reelout-cli's default, the number of cores, until chosen.
  void SetJobCount(int jobs) { settings_.SetJobCount(jobs); }
  int JobCount() const { return settings_.JobCount(); }
  // The files a job writes: the checked item under Settings and the line below the folder's.
  void SetFiles(FileChoice files);
  FileChoice Files() const { return settings_.Files(); }
  // What opens a folder for the user (the desktop's file manager unless a test says).
  void SetFolderOpener(std::function<void(const QString&)> opener);
  // What asks for the user's attention at the end of a job (the taskbar entry's alert unless a
  // test says).
  void SetAlerter(std::function<void()> alert) { alert_ = std::move(alert); }

  MovieList& List() { return *list_; }
  QPushButton& StartButton() { return *startButton_; }
  QPushButton& AbortButton() { return *abortButton_; }
  ElidedLine& StatusLine(int line) { return line == 1 ? *statusLine1_ : *statusLine2_; }
  ElidedLine& FolderLine() { return *folderLine_; }
  ElidedLine& FilesLine() { return *filesLine_; }
  QProgressBar& Progress() { return *progress_; }
  ElidedLine& TimeLine() { return *timeLine_; }
  // The line of the marked movies under the list.
  ElidedLine& MarkedLine() { return *markedLine_; }
  // Settings > eject the disc when done: checkable, greyed for a disc image.
  QAction& EjectItem() { return *ejectItem_; }
  QMenuBar& MenuBar() { return *menuBar_; }
  DriveChoice& Drives() { return drives_; }
  // The job's worker, from OnInitDialog on.
  JobThread& Worker() { return job_.Worker(); }
  // Whether a job runs or waits to run.
  bool JobActive() const { return job_.JobActive(); }
  // Nothing reads the drive (a job, the disc's contents, an eject), nor waits to show what
  // it read.
  bool Settled() const {
    return !job_.DriveBusy() && !waits_[static_cast<size_t>(Wait::kDisc)].isActive();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Build();
  void BuildMenu();
  void AddMarkCommands(QMenu& edit);
  void AddFileChoices(QMenu& settings);
  // The width the lines need to show the longest movie name of either language and the longest
  // file choice whole.
  int LineWidthNeeded() const;
  // The folder's and the file choice's lines and the checked item, as the settings hold them.
  void ShowOutputFolder();
  void ShowFiles();
  void ShowMarkedLine();
  static QString FilesItemText(FileChoice files);
  static QString FilesLineText(FileChoice files);
  // Stops a running job and waits for its worker while the window keeps answering, so a
  // message the worker still has on its way cannot hold it.
  void FinishJob();

  // What the job controller shows.
  void ShowJobMessage(const std::string& text, MessageKind kind) override;
  void ShowNotice(Notice notice, const std::filesystem::path& folder) override;
  Answer Ask(const Question& question) override;
  bool ShowOutcome(const OutcomeBox& box) override;
  void DrawAttention() override { alert_(); }
  void SetStartEnabled(bool enabled) override;
  void ShowProgress(const JobProgressDisplay& progress) override;
  void ShowJobTime(const JobTimeDisplay& time) override;
  void ShowStatusLines(const std::string& line1, const std::string& line2) override;
  void OpenFolder(const std::filesystem::path& folder) override;
  void RunDriveDialog() override;
  void ShowContents(const DiscContents& contents) override;
  void ShowEjectAvailable(bool available) override;
  void CloseWindow() override { close(); }
  void StartWait(Wait wait) override;
  void StopWait(Wait wait) override;

  const MovieNames& names_;
  DriveChoice drives_;
  WindowSettings settings_;
  std::unique_ptr<QtJobUi> jobUi_;
  std::function<void(const QString&)> openFolder_;
  std::function<void()> alert_;
  // One timer for each thing the controller waits for, by Wait.
  std::array<QTimer, 4> waits_;
  JobController job_;

  MovieList* list_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* abortButton_ = nullptr;
  ElidedLine* statusLine1_ = nullptr;
  ElidedLine* statusLine2_ = nullptr;
  ElidedLine* folderLine_ = nullptr;
  ElidedLine* filesLine_ = nullptr;
  std::array<QAction*, kFileChoices.size()> filesItems_{};
  QProgressBar* progress_ = nullptr;
  // The job's time under the bar, while a job runs.
  ElidedLine* timeLine_ = nullptr;
  ElidedLine* markedLine_ = nullptr;
  QAction* ejectItem_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
};

}  // namespace reelout
