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

class Win32JobUi : public JobUi {
 public:
  explicit Win32JobUi(HWND dialog) : dialog_(dialog) {}

  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int line, const std::string& text) override;
  // The dialog shows the status texts; the numbers are there for a progress display.
  void ShowProgress(const JobProgress&) override {}
  void EnableStartButton() override;

 private:
  HWND dialog_;
};

}  // namespace reelout
