#include "engine/job_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "drive/image/image_drive.h"

namespace reelout {
namespace {

// Holds the worker in its first message until the test lets it go.
class GateUi : public JobUi {
 public:
  void ShowMessage(const std::string&, MessageKind) override {
    std::unique_lock lock(mutex_);
    ++shown_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void SetStatusLine(int, const std::string&) override {}
  void ShowProgress(const JobProgress&) override {}
  void EnableStartButton() override {}

  void WaitForMessage(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return shown_ >= count; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int shown_ = 0;
  bool open_ = false;
};

TEST(JobThread, OneJobAtATime) {
  CImageDrive drive("no such image");
  GateUi ui;
  Engine engine(drive, ui);
  JobThread worker(engine);
  MovieSelection selection{};
  drive.RequestAbort();
  ASSERT_TRUE(worker.Start(selection));
  EXPECT_FALSE(drive.AbortRequested());  // a start clears the flag
  ui.WaitForMessage(1);                  // "DVD isn't inserted." holds the worker
  EXPECT_TRUE(worker.Running());
  EXPECT_FALSE(worker.Start(selection));
  ui.Open();
  worker.Join();
  EXPECT_FALSE(worker.Running());
  EXPECT_TRUE(worker.Start(selection));
  worker.Join();
}

}  // namespace
}  // namespace reelout
