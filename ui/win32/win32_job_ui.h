#pragma once
// JobUi for the main dialog. The status lines and the progress go to the user-interface thread
// as a posted note that something changed: the worker keeps only the latest of each and never
// waits for the window, so a job runs at its own pace however slowly the window takes its
// messages (one sent message for each record cost milliseconds under a busy window system).
// A message and the start button are sent, so ShowMessage holds the worker behind its modal
// box, and the window shows what the worker had reported by then first.

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>

#include "engine/job_ui.h"

namespace reelout {

// The messages the main dialog handles for the worker.
// Sent; wParam: the MessageKind, lParam: the const std::string* of the text.
inline constexpr UINT kMsgShowMessage = WM_APP + 2;
inline constexpr UINT kMsgEnableStart = WM_APP + 3;
// Posted, no parameters: Win32JobUi::TakeUpdate has something to show.
inline constexpr UINT kMsgJobUpdate = WM_APP + 4;
// Sent; lParam: the const JobResult* of the job that ended.
inline constexpr UINT kMsgShowResult = WM_APP + 5;

// What the worker reported since the window last looked: the latest of each, or nothing.
struct JobUpdate {
  std::optional<std::string> lines[2];  // status line 1 and 2
  std::optional<JobProgress> progress;
  int perMille = 0;  // of progress: the thousandths of the job done
};

class Win32JobUi : public JobUi {
 public:
  explicit Win32JobUi(HWND dialog) : dialog_(dialog) {}

  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int line, const std::string& text) override;
  // The progress bar and the taskbar button show the job's part done; only a change in the
  // thousandths or in the movie's place is passed on.
  void ShowProgress(const JobProgress& progress) override;
  void EnableStartButton() override;
  // Sent, as a message is: the worker waits behind the job's last box.
  void ShowResult(const JobResult& result) override;

  // On the user-interface thread: what changed since it last looked. fromNote: the window is
  // ready for another kMsgJobUpdate, which the next change then posts.
  JobUpdate TakeUpdate(bool fromNote);

 private:
  // With mutex_ held: a change waits in pending_; one note at most is on its way.
  void Note();

  HWND dialog_;
  std::mutex mutex_;
  JobUpdate pending_;
  bool noted_ = false;
  // What was passed on last.
  int lastPerMille_ = -1;
  int lastPosition_ = -1;
};

}  // namespace reelout
