#pragma once
// The program's one main window: the movie list with its marks, start and abort, the two
// status lines, the menu and the About box. It runs the drive selection dialog while it
// initialises and owns the drive, the engine and the worker for the program's life.

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/job_outcome.h"
#include "engine/job_thread.h"
#include "ui/win32/command_line.h"
#include "ui/win32/drive_choice.h"
#include "ui/win32/job_progress_bar.h"
#include "ui/win32/movie_list.h"
#include "ui/win32/resources.h"
#include "ui/win32/taskbar_progress.h"
#include "ui/win32/win32_job_ui.h"

namespace reelout {

class CReeloutDlg {
 public:
  // names: the movie names of the locale; arguments: the image path pre-filled into the drive
  // selection dialog, the output folder (the current one when empty) and the movies extracted
  // at once from an image.
  CReeloutDlg(const Resources& resources, const MovieNames& names, const AppArguments& arguments);
  ~CReeloutDlg();
  CReeloutDlg(const CReeloutDlg&) = delete;
  CReeloutDlg& operator=(const CReeloutDlg&) = delete;

  // Runs the dialog modally for the life of the program; -1 when its template is missing.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool OnCommand(WORD id);
  bool OnNotify(const NMHDR& header);
  bool OnWorkerMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The status lines and the progress the worker reported last (Win32JobUi::TakeUpdate).
  void ShowJobUpdate(bool fromNote = false);
  void OnTimer(UINT_PTR timer);

  void OnInitDialog(HWND dialog);
  // The width status line 1 needs to show the longest movie name of either language whole.
  int StatusWidthNeeded() const;
  // Widens the dialog, the list and the rows below it by extra pixels, the buttons staying in
  // the middle.
  void GrowWidth(int extra);
  void AddAboutItem();
  void OnStart();
  // The marked movies whose files are in the output folder already asked about; false when
  // the user cancels the start.
  bool AskBeforeOverwriting(MovieSelection& selection);
  void Begin(const MovieSelection& selection);
  void OnAbort();
  void EnableStart();
  void OnSelectDrive();
  void OnOutputFolder();
  void SetOutputFolder(const std::filesystem::path& folder);
  // A message of the job; its last one comes in a box that tells how the job ended.
  void ShowJobMessage(const std::string& text, MessageKind kind);
  // Whether the user lets a running job be stopped to close the window.
  bool MayClose();
  bool OnPaintMinimised();
  // Closing waits for a running job to stop; the drive goes only once the worker has ended.
  void OnClose();
  void OnDestroy();
  bool JobActive() const;
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  const Resources& resources_;
  const MovieNames& names_;
  std::wstring typedSource_;
  std::filesystem::path outputFolder_;
  // How many movies of a disc image a job extracts at once; a drive's are read one by one.
  int jobs_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::wstring markString_;
  HWND dialog_ = nullptr;
  MovieList list_;
  TaskbarProgress taskbar_;
  JobProgressBar progress_;
  std::unique_ptr<Win32JobUi> jobUi_;
  DriveChoice drives_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<JobThread> jobThread_;
  // A start pressed while the aborted worker was still ending: run when it has ended.
  std::optional<MovieSelection> deferred_;
  bool closing_ = false;
  // The worker has reported the job's end: all it does now is return.
  bool jobReported_ = false;
  // The job that runs or ran last: its folder, its marked movies, whether it was aborted and
  // whether an error stopped one of its movies; whether it has come to its last box.
  std::filesystem::path jobFolder_;
  int jobMarked_ = 0;
  bool jobAborted_ = false;
  bool jobStoppedMovie_ = false;
  bool outcomeShown_ = false;
  // The question of a close during a job: up, or answered yes.
  bool closeAsked_ = false;
  bool closeAllowed_ = false;
};

}  // namespace reelout
