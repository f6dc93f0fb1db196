#pragma once
// A window and a drive for the desktop logic's tests: the window records what it was asked to
// show and answers its boxes from a script; the drive lists given rows, opens devices whose
// names it knows and is never ready unless a test says, holding the job's disc check until
// the job is told to stop when asked to.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "drive/selectable_drive.h"
#include "ui/desktop/desktop_view.h"
#include "ui/desktop/job_controller.h"
#include "ui/desktop/settings_store.h"

namespace reelout::testing {

// The selection that marks the rows given.
inline MovieSelection Marks(std::initializer_list<int> rows) {
  MovieSelection selection{};
  for (int row : rows) selection[row] = 1;
  return selection;
}

class FakeView : public DesktopView {
 public:
  void ShowJobMessage(const std::string& text, MessageKind kind) override;
  void ShowNotice(Notice notice, const std::filesystem::path& folder) override;
  Answer Ask(const Question& question) override;
  bool ShowOutcome(const OutcomeBox& box) override;
  void DrawAttention() override { ++attention; }
  void SetStartEnabled(bool enabled) override { startEnabled = enabled; }
  // A stopped bar is recorded as "1/2   40% stopped".
  void ShowProgress(const JobProgressDisplay& progress) override {
    bar.push_back(progress.Text() + (progress.Stopped() ? " stopped" : ""));
  }
  // Recorded as "42% 0:42 elapsed · 3:10 left · ..."; a hidden time as "".
  void ShowJobTime(const JobTimeDisplay& time) override {
    times.push_back(time.Shown() ? std::to_string(time.Percent()) + "% " +
                                       JobTimeLine(time.Texts(), "%1 elapsed", "%1 left")
                                 : "");
  }
  void ShowStatusLines(const std::string& line1, const std::string& line2) override {
    lines.push_back(line1 + "|" + line2);
  }
  void OpenFolder(const std::filesystem::path& folder) override { opened.push_back(folder); }
  void RunDriveDialog() override {
    ++driveDialogs;
    if (whileDialogUp) whileDialogUp();
  }
  void ShowContents(const DiscContents& shown) override { contents.push_back(shown); }
  void ShowEjectAvailable(bool available) override { ejectAvailable.push_back(available); }
  void CloseWindow() override { closed = true; }
  void StartWait(Wait wait) override { waits.insert(wait); }
  void StopWait(Wait wait) override { waits.erase(wait); }

  // What each box shown was, in order: "error: text", "plain: text", "notice: busy", ...
  std::vector<std::string> boxes;
  std::vector<Question> questions;
  std::vector<OutcomeBox> outcomes;
  std::vector<std::string> bar;
  std::vector<std::string> times;
  // The status lines the window was given, "line 1|line 2".
  std::vector<std::string> lines;
  std::vector<std::filesystem::path> opened;
  std::set<Wait> waits;
  std::vector<DiscContents> contents;
  std::vector<bool> ejectAvailable;
  bool startEnabled = true;
  bool closed = false;
  int driveDialogs = 0;
  int attention = 0;  // the times the window asked for the user's attention
  // The answers the user gives, in turn; Esc's when they run out.
  std::deque<Answer> answers;
  bool openFolder = false;
  // Runs inside a box, as the window's event loop would while it is up.
  std::function<void()> whileBoxUp;
  // Runs inside the drive dialog, as the user's choice there.
  std::function<void()> whileDialogUp;
};

// Settings kept in memory, as a program's settings file or registry would keep them.
class FakeStore : public SettingsStore {
 public:
  std::optional<std::string> Read(const char* name) override {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void Write(const char* name, const std::string& value) override {
    values[name] = value;
    ++writes;
  }

  std::map<std::string, std::string> values;
  int writes = 0;
};

class FakeDrive : public SelectableDrive {
 public:
  explicit FakeDrive(std::vector<std::string> rows = {}, std::set<std::string> devices = {})
      : rows_(std::move(rows)), devices_(std::move(devices)) {}

  bool IsReady() override;
  const uint8_t* ReadSector(uint32_t) override { return nullptr; }
  const uint8_t* Read32Sectors(uint32_t) override { return nullptr; }
  const uint8_t* ReadSectors(uint32_t, uint32_t) override { return nullptr; }
  uint32_t GetCapacity() override { return 0; }
  DriveListing ListDrives() override;
  bool SelectListedEntry(int row) override;
  bool SelectDevice(const std::string& device) override;
  void CloseDevice() override { ++closed; }

  // The job's disc check waits until the job is told to stop.
  std::atomic<bool> holdUntilAbort{false};
  // Whether the job has been told to stop; set before a held job starts.
  std::function<bool()> stopAsked = [] { return true; };
  std::atomic<bool> waiting{false};
  std::vector<int> rowsSelected;
  std::vector<std::string> devicesSelected;
  int closed = 0;

 private:
  std::vector<std::string> rows_;
  std::set<std::string> devices_;
};

// The worker's reports, queued as a window's event loop queues them: a message holds the worker
// until the test's thread has shown it.
class QueuedJobUi : public JobUi {
 public:
  explicit QueuedJobUi(JobController& controller) : controller_(controller) {}
  void ShowMessage(const std::string& text, MessageKind kind) override;
  void SetStatusLine(int, const std::string&) override {}
  void ShowProgress(const JobProgress& progress) override;
  void EnableStartButton() override;
  void ShowResult(const JobResult& result) override;

  // On the test's thread: hands everything queued to the controller until the worker has
  // ended; false when it did not within a few seconds.
  bool RunUntilWorkerEnds();

 private:
  void Post(std::function<void()> work, bool wait);

  JobController& controller_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  int done_ = 0;
  int posted_ = 0;
};

}  // namespace reelout::testing
