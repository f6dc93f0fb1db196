#pragma once
// The progress bar under the status lines: it draws the job's progress display, the share of the
// whole job done with the text written on it ("2/5   40%").

#include <windows.h>

#include "ui/desktop/job_progress_display.h"

namespace reelout {

class JobProgressBar {
 public:
  JobProgressBar() = default;
  JobProgressBar(const JobProgressBar&) = delete;
  JobProgressBar& operator=(const JobProgressBar&) = delete;

  void Attach(HWND bar);
  void Show(const JobProgressDisplay& progress);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR data);

  HWND bar_ = nullptr;
};

}  // namespace reelout
