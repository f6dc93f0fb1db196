#pragma once
// JobUi for the main dialog: the worker sends window messages, which the user-interface
// thread carries out. Sent, not posted, so the texts they point to live until they are used
// and ShowMessage holds the worker behind its modal box.

#include <windows.h>

#include "engine/job_ui.h"

namespace reelout {

// The messages the main dialog handles for the worker. wParam: the line or the MessageKind;
// lParam: the const std::string* of the text.
inline constexpr UINT kMsgStatusLine = WM_APP + 1;
inline constexpr UINT kMsgShowMessage = WM_APP + 2;
inline constexpr UINT kMsgEnableStart = WM_APP + 3;
// wParam: the thousandths of the job done; lParam: the const JobProgress*. Sent only when the
// thousandths or the movie's place in the job change.
inline constexpr UINT kMsgProgress = WM_APP + 4;

class Win32JobUi : public JobUi {
 public:
  explicit Win32JobUi(HWND dialog) : dialog_(dialog) {}

  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int line, const std::string& text) override;
  // The taskbar button shows the job's part done.
  void ShowProgress(const JobProgress& progress) override;
  void EnableStartButton() override;

 private:
  HWND dialog_;
  // What was sent last; only the job's one thread that reports progress touches them.
  int lastPerMille_ = -1;
  int lastPosition_ = -1;
};

}  // namespace reelout
