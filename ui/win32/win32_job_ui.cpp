#include "ui/win32/win32_job_ui.h"

#include "ui/win32/taskbar_progress.h"

namespace reelout {

void Win32JobUi::ShowMessage(const std::string& text, MessageKind kind) {
  SendMessageW(dialog_, kMsgShowMessage, static_cast<WPARAM>(kind),
               reinterpret_cast<LPARAM>(&text));
}

void Win32JobUi::SetStatusLine(int line, const std::string& text) {
  SendMessageW(dialog_, kMsgStatusLine, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&text));
}

void Win32JobUi::ShowProgress(const JobProgress& progress) {
  const int perMille = JobPerMille(progress);
  if (perMille == lastPerMille_ && progress.position == lastPosition_) return;
  lastPerMille_ = perMille;
  lastPosition_ = progress.position;
  SendMessageW(dialog_, kMsgProgress, static_cast<WPARAM>(perMille),
               reinterpret_cast<LPARAM>(&progress));
}

void Win32JobUi::EnableStartButton() {
  lastPerMille_ = -1;
  lastPosition_ = -1;
  SendMessageW(dialog_, kMsgEnableStart, 0, 0);
}

}  // namespace reelout
