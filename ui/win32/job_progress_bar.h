#pragma once
// The progress bar under the status lines: the share of the whole job done, with the movie's
// place among the marked ones and the percentage written on it ("2/5   40%").

#include <windows.h>

#include <string>

#include "engine/job_ui.h"

namespace reelout {

class JobProgressBar {
 public:
  JobProgressBar() = default;
  JobProgressBar(const JobProgressBar&) = delete;
  JobProgressBar& operator=(const JobProgressBar&) = delete;

  void Attach(HWND bar);
  // Empty, "0%": a job begins.
  void Reset();
  // Thousandths of the job; ignored until a movie's frames are known.
  void Show(const JobProgress& progress, int perMille);
  // Full: every one of the job's movieCount movies was written to its end (movies extracted
  // at once may end before any progress of theirs was shown).
  void Complete(int movieCount);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR data);
  void Set(int perMille);

  HWND bar_ = nullptr;
  // "2/5   " of the last progress shown.
  std::wstring place_;
};

}  // namespace reelout
