#include "ui/win32/job_progress_bar.h"

#include <commctrl.h>

namespace reelout {

namespace {
constexpr UINT_PTR kSubclassId = 1;
}  // namespace

void JobProgressBar::Attach(HWND bar) {
  bar_ = bar;
  SendMessageW(bar_, PBM_SETRANGE32, 0, JobProgressDisplay::kWhole);
  SetWindowSubclass(bar_, Procedure, kSubclassId, 0);
  Show(JobProgressDisplay());
}

void JobProgressBar::Show(const JobProgressDisplay& progress) {
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(progress.PerMille()), 0);
  // The text the bar shows is its window text, so it is read back as any control's is.
  const std::string text = progress.Text();
  SetWindowTextW(bar_, std::wstring(text.begin(), text.end()).c_str());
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
  wchar_t text[32] = {};
  const int length = GetWindowTextW(window, text, 32);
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
