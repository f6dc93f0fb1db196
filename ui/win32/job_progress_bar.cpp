#include "ui/win32/job_progress_bar.h"

#include <commctrl.h>

#include "ui/win32/text.h"

namespace reelout {

namespace {
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

void JobProgressBar::Attach(HWND bar, std::wstring stoppedText) {
  bar_ = bar;
  stoppedText_ = std::move(stoppedText);
  SendMessageW(bar_, PBM_SETRANGE32, 0, JobProgressDisplay::kWhole);
  SetWindowSubclass(bar_, Procedure, kSubclassId, 0);
  Show(JobProgressDisplay());
}

void JobProgressBar::Show(const JobProgressDisplay& progress) {
  SendMessageW(bar_, PBM_SETSTATE, progress.Stopped() ? PBST_ERROR : PBST_NORMAL, 0);
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(progress.PerMille()), 0);
  // The text the bar shows is its window text, so it is read back as any control's is.
  const std::wstring text = Widen(progress.Text());
  const bool stopped = progress.Stopped() && !stoppedText_.empty();
  SetWindowTextW(bar_, (stopped ? FormatText(stoppedText_, text) : text).c_str());
  InvalidateRect(bar_, nullptr, TRUE);
}

// The system's bar draws itself into the paint context, and its text is written over it.
LRESULT CALLBACK JobProgressBar::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR) {
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, Procedure, kSubclassId);
  if (message != WM_PAINT) return DefSubclassProc(window, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  DefSubclassProc(window, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  wchar_t text[64] = {};
  const int length = GetWindowTextW(window, text, 64);
  RECT client{};
  GetClientRect(window, &client);
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(GetParent(window), WM_GETFONT, 0, 0));
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text, length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(window, &paint);
  return 0;
}

}  // namespace reelout
