#pragma once
// The job's user-interface operations for the Qt dialogs. The worker calls them; the work is
// always done on the user-interface thread, and ShowMessage holds the worker until the box is
// closed.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

#include "engine/job_ui.h"

#include <QString>

namespace reelout {

class ElidedLine;

class QtJobUi : public QObject, public JobUi {
  Q_OBJECT

 public:
  // Shows a message of the job in a modal box and returns when it is closed.
  using Presenter = std::function<void(const QString& text, MessageKind kind)>;
  // Shows how the job ended and returns when its box is closed.
  using ResultPresenter = std::function<void(const JobResult& result)>;
  // present, presentResult and enableStart are run on the user-interface thread.
  QtJobUi(ElidedLine& line1, ElidedLine& line2, Presenter present, ResultPresenter presentResult,
          std::function<void()> enableStart);

  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int line, const std::string& text) override;
  void ShowProgress(const JobProgress& progress) override;
  void EnableStartButton() override;
  void ShowResult(const JobResult& result) override;

  // From now on every call returns at once without touching a widget, also those already on
  // their way, so a worker that is being waited for can never wait on a box.
  void Shut();

 signals:
  // On the user-interface thread, once per ShowProgress of the worker.
  void ProgressShown(const reelout::JobProgress& progress);

 private:
  // Runs work on the user-interface thread; waits for it when wait is set.
  void OnUiThread(std::function<void()> work, bool wait);
  bool IsShut() const { return shut_.load(std::memory_order_acquire); }

  QPointer<ElidedLine> line1_;
  QPointer<ElidedLine> line2_;
  Presenter present_;
  ResultPresenter presentResult_;
  std::function<void()> enableStart_;
  std::atomic<bool> shut_{false};
};

}  // namespace reelout
