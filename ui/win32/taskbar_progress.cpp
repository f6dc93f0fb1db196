#include "ui/win32/taskbar_progress.h"

#include <shobjidl.h>

namespace reelout {

namespace {
constexpr int kWhole = 1000;
}  // namespace

int JobPerMille(const JobProgress& progress) {
  if (progress.movieCount <= 0) return 0;
  const uint64_t movie =
      progress.frameTotal ? uint64_t{progress.framesDone} * kWhole / progress.frameTotal : 0;
  const uint64_t done = uint64_t(progress.position > 0 ? progress.position - 1 : 0) * kWhole;
  return static_cast<int>((done + movie) / static_cast<uint64_t>(progress.movieCount));
}

TaskbarProgress::~TaskbarProgress() {
  if (taskbar_) taskbar_->Release();
}

void TaskbarProgress::Attach(HWND window) {
  window_ = window;
  void* taskbar = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_ITaskbarList3, &taskbar))) {
    taskbar_ = static_cast<ITaskbarList3*>(taskbar);
  }
}

void TaskbarProgress::Show(int perMille) {
  if (taskbar_) taskbar_->SetProgressValue(window_, static_cast<ULONGLONG>(perMille), kWhole);
}

void TaskbarProgress::Clear() {
  if (taskbar_) taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
}

}  // namespace reelout
