#pragma once
// The progress bar under the status lines: it draws the job's progress display, the share of the
// whole job done with the text written on it ("2/5   40%"), and a bar that stopped short of the
// job's end in the system's colour for it.

#include <windows.h>

#include <string>

#include "ui/desktop/job_progress_display.h"

namespace reelout {

class JobProgressBar {
 public:
  JobProgressBar() = default;
  JobProgressBar(const JobProgressBar&) = delete;
  JobProgressBar& operator=(const JobProgressBar&) = delete;

  // stoppedText: the language file's pattern for the text of a stopped bar ("%s (stopped)");
  // without it the text is the same as a running bar's.
  void Attach(HWND bar, std::wstring stoppedText);
  void Show(const JobProgressDisplay& progress);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR data);

  HWND bar_ = nullptr;
  std::wstring stoppedText_;
};

}  // namespace reelout
