/*
 * Carries a worker's reports to the window's thread: status and progress merge in pending_ until
 * TakeUpdate collects them, the rest is sent and waited for. Nothing is sent with mutex_ held, as
 * a handler that calls TakeUpdate would then deadlock.
 */
#include "ui/win32/win32_job_ui.h"

#include <utility>

#include "ui/win32/taskbar_progress.h"

namespace reelout {

void Win32JobUi::ShowMessage(const std::string& text, MessageKind kind) {
  // The pointer to text stays valid because SendMessageW returns only after the window has handled
  // it.
  SendMessageW(dialog_, kMsgShowMessage, static_cast<WPARAM>(kind),
               reinterpret_cast<LPARAM>(&text));
}

void Win32JobUi::SetStatusLine(int line, const std::string& text) {
  if (line != 1 && line != 2) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.lines[line - 1] = text;
  Note();
}

void Win32JobUi::ShowProgress(const JobProgress& progress) {
  const int perMille = JobPerMille(progress);
  std::lock_guard<std::mutex> lock(mutex_);
  if (perMille == lastPerMille_ && progress.position == lastPosition_) return;
  lastPerMille_ = perMille;
  lastPosition_ = progress.position;
  pending_.progress = progress;
  pending_.perMille = perMille;
  Note();
}

void Win32JobUi::EnableStartButton() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // -1 lets the next job's first progress through, even if it equals the last one shown.
    lastPerMille_ = -1;
    lastPosition_ = -1;
  }
  SendMessageW(dialog_, kMsgEnableStart, 0, 0);
}

void Win32JobUi::ShowResult(const JobResult& result) {
  SendMessageW(dialog_, kMsgShowResult, 0, reinterpret_cast<LPARAM>(&result));
}

JobUpdate Win32JobUi::TakeUpdate(bool fromNote) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A look without a note leaves noted_ set, as the posted message is still due.
  if (fromNote) noted_ = false;
  return std::exchange(pending_, {});
}

void Win32JobUi::Note() {
  // A window that is gone takes no note: the next change tries again.
  if (!noted_) noted_ = PostMessageW(dialog_, kMsgJobUpdate, 0, 0) != 0;
}

}  // namespace reelout
