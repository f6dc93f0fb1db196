#pragma once
// The program's one main window: the movie list with its marks, start and abort, the two
// status lines, the menu and the About box. It runs the drive selection dialog while it
// initialises and owns the drive, the engine and the worker for the program's life.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/job_thread.h"
#include "ui/win32/drive_choice.h"
#include "ui/win32/movie_list.h"
#include "ui/win32/resources.h"
#include "ui/win32/taskbar_progress.h"
#include "ui/win32/win32_job_ui.h"

namespace reelout {

class CReeloutDlg {
 public:
  // names: the movie names of the locale; typedSource: pre-filled into the drive selection
  // dialog (an image path from the command line).
  CReeloutDlg(const Resources& resources, const MovieNames& names, std::wstring typedSource);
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
  void OnTimer(UINT_PTR timer);

  void OnInitDialog(HWND dialog);
  void AddAboutItem();
  void OnStart();
  void Begin(const MovieSelection& selection);
  void OnAbort();
  void EnableStart();
  void OnSelectDrive();
  bool OnPaintMinimised();
  // Closing waits for a running job to stop; the drive goes only once the worker has ended.
  void OnClose();
  void OnDestroy();
  bool JobActive() const;
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  const Resources& resources_;
  const MovieNames& names_;
  std::wstring typedSource_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::wstring markString_;
  HWND dialog_ = nullptr;
  MovieList list_;
  TaskbarProgress taskbar_;
  std::unique_ptr<Win32JobUi> jobUi_;
  DriveChoice drives_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<JobThread> jobThread_;
  // A start pressed while the aborted worker was still ending: run when it has ended.
  std::optional<MovieSelection> deferred_;
  bool closing_ = false;
  // The worker has reported the job's end: all it does now is return.
  bool jobReported_ = false;
};

}  // namespace reelout
