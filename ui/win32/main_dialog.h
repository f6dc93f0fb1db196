#pragma once
// The program's one main window: the movie list with its marks, start and abort, the two
// status lines, the menu and the About box. It runs the drive selection dialog while it
// initialises and owns the drive, the engine and the worker for the program's life.

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ui/desktop/desktop_settings.h"
#include "ui/desktop/desktop_view.h"
#include "ui/desktop/drive_choice.h"
#include "ui/desktop/job_controller.h"
#include "ui/win32/job_progress_bar.h"
#include "ui/win32/movie_list.h"
#include "ui/win32/resources.h"
#include "ui/win32/taskbar_progress.h"
#include "ui/win32/win32_job_ui.h"

namespace reelout {

class CReeloutDlg : private DesktopView {
 public:
  // names: the movie names of the locale; start: the image path pre-filled into the drive
  // selection dialog, the output folder (the current one when empty) and the movies extracted
  // at once from an image; store: where the settings are remembered between runs, and what the
  // command line leaves open is taken from.
  CReeloutDlg(const Resources& resources, const MovieNames& names, const DesktopSettings& start,
              SettingsStore& store);
  ~CReeloutDlg();
  CReeloutDlg(const CReeloutDlg&) = delete;
  CReeloutDlg& operator=(const CReeloutDlg&) = delete;

  // Runs the dialog modally for the life of the program; -1 when its template is missing.
  INT_PTR DoModal();

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool OnCommand(WORD id);
  bool OnNotify(NMHDR& header);
  // The list's keys and double-clicks; false for any other notification.
  bool OnListInput(const NMHDR& header);
  bool OnWorkerMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The status lines and the progress the worker reported last (Win32JobUi::TakeUpdate);
  // fromNote: the worker may post its next note.
  void ShowJobUpdate(bool fromNote = false);
  void OnTimer(UINT_PTR timer);

  void OnInitDialog(HWND dialog);
  // The width the lines need to show the longest movie name of either language and the longest
  // file choice whole.
  int LineWidthNeeded() const;
  // Widens the dialog, the list and the rows below it by extra pixels, the buttons staying in
  // the middle.
  void GrowWidth(int extra);
  void AddAboutItem();
  void OnOutputFolder();
  void SetOutputFolder(const std::filesystem::path& folder);
  // The files a job writes: the checked item under Settings and the line below the folder's.
  void SetFiles(FileChoice files);
  // The folder's and the file choice's lines and the checked item, as the settings hold them.
  void ShowOutputFolder();
  void ShowFiles();
  void ShowMarkedLine();
  void OnJobCount();
  void OnEjectWhenDone();
  // The eject item's check, as the settings hold it.
  void ShowEjectWhenDone();

  // What the job controller shows.
  void ShowJobMessage(const std::string& text, MessageKind kind) override;
  void ShowNotice(Notice notice, const std::filesystem::path& folder) override;
  std::wstring NoticeText(Notice notice, const std::filesystem::path& folder) const;
  Answer Ask(const Question& question) override;
  bool ShowOutcome(const OutcomeBox& box) override;
  void DrawAttention() override;
  void SetStartEnabled(bool enabled) override;
  void ShowProgress(const JobProgressDisplay& progress) override;
  void ShowJobTime(const JobTimeDisplay& time) override;
  void ShowStatusLines(const std::string& line1, const std::string& line2) override;
  void OpenFolder(const std::filesystem::path& folder) override;
  void RunDriveDialog() override;
  void ShowContents(const DiscContents& contents) override;
  void ShowEjectAvailable(bool available) override;
  void CloseWindow() override { EndDialog(dialog_, IDCANCEL); }
  void StartWait(Wait wait) override;
  void StopWait(Wait wait) override;

  bool OnPaintMinimised();
  // Closing waits for a running job to stop; the drive goes only once the worker has ended.
  void OnClose();
  void OnDestroy();
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }

  const Resources& resources_;
  const MovieNames& names_;
  WindowSettings settings_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND dialog_ = nullptr;
  MovieList list_;
  TaskbarProgress taskbar_;
  JobProgressBar progress_;
  std::unique_ptr<Win32JobUi> jobUi_;
  DriveChoice drives_;
  JobController job_;
  std::wstring plainTitle_;
};

}  // namespace reelout
