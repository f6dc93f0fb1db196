#pragma once
// The job's progress on the program's taskbar button, where the system has one.

#include <windows.h>

#include "engine/job_ui.h"

struct ITaskbarList3;

namespace reelout {

// Thousandths of the whole job, movies one after another or at once.
int JobPerMille(const JobProgress& progress);

class TaskbarProgress {
 public:
  TaskbarProgress() = default;
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // On the user-interface thread, with COM started; nothing happens without a taskbar.
  void Attach(HWND window);
  void Show(int perMille);
  void Clear();

 private:
  HWND window_ = nullptr;
  ITaskbarList3* taskbar_ = nullptr;
};

}  // namespace reelout
