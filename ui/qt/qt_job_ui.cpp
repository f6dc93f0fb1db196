/*
 * Carries the job's calls from the worker to the thread this object lives in. Messages and results
 * hold the caller until their box is closed, while status, progress and the start button are
 * queued and return at once. Shut turns both kinds into no-ops.
 */
#include "ui/qt/qt_job_ui.h"

#include <QThread>

#include "ui/qt/elided_line.h"

namespace reelout {

QtJobUi::QtJobUi(ElidedLine& line1, ElidedLine& line2, Presenter present,
                 ResultPresenter presentResult, std::function<void()> enableStart)
    : line1_(&line1),
      line2_(&line2),
      present_(std::move(present)),
      presentResult_(std::move(presentResult)),
      enableStart_(std::move(enableStart)) {}

void QtJobUi::ShowMessage(const std::string& text, MessageKind kind) {
  const QString message = QString::fromStdString(text);
  OnUiThread([this, message, kind] { present_(message, kind); }, true);
}

void QtJobUi::SetStatusLine(int line, const std::string& text) {
  const QString status = QString::fromStdString(text);
  OnUiThread(
      [this, line, status] {
        // Other line numbers are dropped, and a line already destroyed reads as null through its
        // QPointer.
        ElidedLine* label = line == 1 ? line1_ : line == 2 ? line2_ : nullptr;
        if (label) label->Show(status);
      },
      false);
}

void QtJobUi::ShowProgress(const JobProgress& progress) {
  OnUiThread([this, progress] { emit ProgressShown(progress); }, false);
}

void QtJobUi::EnableStartButton() {
  OnUiThread([this] { enableStart_(); }, false);
}

void QtJobUi::ShowResult(const JobResult& result) {
  OnUiThread([this, result] { presentResult_(result); }, true);
}

// Sets the flag only; a worker already blocked is released when the user-interface thread next
// handles its queued call.
void QtJobUi::Shut() {
  shut_.store(true, std::memory_order_release);
}

void QtJobUi::OnUiThread(std::function<void()> work, bool wait) {
  if (IsShut()) return;
  // The second check runs on delivery and catches work queued before Shut.
  auto guarded = [this, work = std::move(work)] {
    if (!IsShut()) work();
  };
  // A blocking queued call to one's own thread would deadlock, so the work runs directly here.
  if (QThread::currentThread() == thread()) {
    guarded();
    return;
  }
  QMetaObject::invokeMethod(this, guarded,
                            wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

}  // namespace reelout
