/*
 * Lets the desktop logic run without a window or a real drive. The worker's thread queues its
 * reports; the test's thread takes them out and calls the controller, which calls the view, where
 * boxes are recorded and answered from a script. One mutex guards the queue and its two counters.
 */
#include "tests/desktop/fake_desktop.h"

#include <chrono>
#include <thread>

namespace reelout::testing {

namespace {
const char* NoticeName(Notice notice) {
  switch (notice) {
    case Notice::kDriveBusy:
      return "notice: busy";
    case Notice::kEjectFailed:
      return "notice: eject";
    case Notice::kFolderUnusable:
      break;
  }
  return "notice: folder";
}
}  // namespace

void FakeView::ShowJobMessage(const std::string& text, MessageKind kind) {
  boxes.push_back((kind == MessageKind::kError ? "error: " : "plain: ") + text);
  if (whileBoxUp) whileBoxUp();
}

void FakeView::ShowNotice(Notice notice, const std::filesystem::path&) {
  boxes.push_back(NoticeName(notice));
}

Answer FakeView::Ask(const Question& question) {
  questions.push_back(question);
  // Runs before the script is looked at, so the callback can still add the answer to this
  // question.
  if (whileBoxUp) whileBoxUp();
  if (answers.empty()) return question.escapeAnswer;
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

bool FakeView::ShowOutcome(const OutcomeBox& box) {
  outcomes.push_back(box);
  boxes.push_back("outcome: " + box.text);
  if (whileBoxUp) whileBoxUp();
  return openFolder;
}

bool FakeDrive::IsReady() {
  waiting = true;
  // With the default stopAsked, which returns true, a hold ends at once.
  while (holdUntilAbort && !stopAsked()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waiting = false;
  return false;
}

DriveListing FakeDrive::ListDrives() {
  DriveListing listing{rows_};
  // The extra row is only shown: rows_ stays empty, so selecting row 0 still fails.
  if (rows_.empty()) listing.rows.emplace_back("C/DVD-ROM is not available.");
  return listing;
}

bool FakeDrive::SelectListedEntry(int row) {
  rowsSelected.push_back(row);
  return row >= 0 && row < static_cast<int>(rows_.size());
}

bool FakeDrive::SelectDevice(const std::string& device) {
  devicesSelected.push_back(device);
  return devices_.count(device) > 0;
}

void QueuedJobUi::Post(std::function<void()> work, bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  queue_.push_back(std::move(work));
  // Work runs in the order posted, so done_ reaching the ticket means this item has run: after two
  // progress reports, a message gets ticket 3 and waits for done_ to be 3. Waiting on the thread
  // that empties the queue would never end.
  const int ticket = ++posted_;
  changed_.notify_all();
  if (wait) changed_.wait(lock, [&] { return done_ >= ticket; });
}

void QueuedJobUi::ShowMessage(const std::string& text, MessageKind kind) {
  Post([this, text, kind] { controller_.OnJobMessage(text, kind); }, true);
}

void QueuedJobUi::ShowProgress(const JobProgress& progress) {
  Post([this, progress] { controller_.OnProgress(progress); }, false);
}

void QueuedJobUi::EnableStartButton() {
  Post([this] { controller_.OnJobEnded(); }, false);
}

void QueuedJobUi::ShowResult(const JobResult& result) {
  Post([this, result] { controller_.OnJobResult(result); }, true);
}

bool QueuedJobUi::RunUntilWorkerEnds() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queue_.empty()) {
        if (!controller_.WorkerRunning()) return true;
        // The worker's end signals nothing here, so the wait is short and the check repeated.
        changed_.wait_for(lock, std::chrono::milliseconds(2));
        continue;
      }
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs unlocked so that the worker can go on posting; done_ rises only afterwards, which holds
    // a waiting worker until its report is dealt with.
    work();
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    changed_.notify_all();
  }
  return false;
}

}  // namespace reelout::testing
