#include "ui/qt/qt_job_ui.h"

#include <QLabel>
#include <QThread>

#include "ui/qt/modal_hook.h"

namespace reelout {

QtJobUi::QtJobUi(QWidget& owner, QLabel& line1, QLabel& line2, std::function<void()> enableStart)
    : owner_(&owner), line1_(&line1), line2_(&line2), enableStart_(std::move(enableStart)) {}

void QtJobUi::ShowMessage(const std::string& text, MessageKind kind) {
  const QString message = QString::fromStdString(text);
  OnUiThread([this, message, kind] { ShowMessageBox(owner_, message, kind); }, true);
}

void QtJobUi::SetStatusLine(int line, const std::string& text) {
  const QString status = QString::fromStdString(text);
  OnUiThread(
      [this, line, status] {
        QLabel* label = line == 1 ? line1_ : line == 2 ? line2_ : nullptr;
        if (label) label->setText(status);
      },
      false);
}

void QtJobUi::ShowProgress(const JobProgress& progress) {
  OnUiThread([this, progress] { emit ProgressShown(progress); }, false);
}

void QtJobUi::EnableStartButton() {
  OnUiThread([this] { enableStart_(); }, false);
}

void QtJobUi::Shut() {
  shut_.store(true, std::memory_order_release);
}

void QtJobUi::OnUiThread(std::function<void()> work, bool wait) {
  if (IsShut()) return;
  auto guarded = [this, work = std::move(work)] {
    if (!IsShut()) work();
  };
  if (QThread::currentThread() == thread()) {
    guarded();
    return;
  }
  QMetaObject::invokeMethod(this, guarded,
                            wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

}  // namespace reelout
