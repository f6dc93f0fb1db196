/*
 * Scales a job's share done to thousandths and passes them to the taskbar button; until Attach has
 * obtained the interface, Show and Clear do nothing.
 */
#include "ui/win32/taskbar_progress.h"

#include <shobjidl.h>

namespace reelout {

namespace {
constexpr int kWhole = 1000;
}  // namespace

int JobPerMille(const JobProgress& progress) {
  // The cast drops the fraction: a share of 0.4567 gives 456.
  return static_cast<int>(JobShareDone(progress) * kWhole);
}

TaskbarProgress::~TaskbarProgress() {
  if (taskbar_) taskbar_->Release();
}

void TaskbarProgress::Attach(HWND window) {
  window_ = window;
  void* taskbar = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_ITaskbarList3, &taskbar))) {
    // The reference that came with the interface is kept here until the destructor releases it.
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
