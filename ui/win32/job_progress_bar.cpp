/*
 * Keeps a progress bar's position and text in step and paints the text over it. Reset, Show and
 * Complete set the place prefix, then Set moves the bar and stores the full text as its window
 * text, which the subclass procedure reads back at WM_PAINT. Attach comes first, as the others
 * send to the window it stores.
 */
#include "ui/win32/job_progress_bar.h"

#include <commctrl.h>

namespace reelout {

namespace {
constexpr int kWhole = 1000;
constexpr UINT_PTR kSubclassId = 1;

std::wstring Place(int position, int count) {
  return std::to_wstring(position) + L"/" + std::to_wstring(count) + L"   ";
}

}  // namespace

void JobProgressBar::Attach(HWND bar) {
  bar_ = bar;
  SendMessageW(bar_, PBM_SETRANGE32, 0, kWhole);
  SetWindowSubclass(bar_, Procedure, kSubclassId, 0);
  Reset();
}

void JobProgressBar::Reset() {
  place_.clear();
  Set(0);
}

void JobProgressBar::Show(const JobProgress& progress, int perMille) {
  // Without a movie count or frame total the bar keeps what it last showed.
  if (progress.movieCount <= 0 || progress.frameTotal == 0) return;
  place_ =
      std::to_wstring(progress.position) + L"/" + std::to_wstring(progress.movieCount) + L"   ";
  Set(perMille);
}

void JobProgressBar::Complete(int movieCount) {
  place_ = Place(movieCount, movieCount);
  Set(kWhole);
}

// The percentage rounds down: 999 thousandths read 99%, so 100% appears only when perMille reaches
// kWhole.
void JobProgressBar::Set(int perMille) {
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(perMille), 0);
  // The text the bar shows is its window text, so it is read back as any control's is.
  const std::wstring text = place_ + std::to_wstring(perMille * 100 / kWhole) + L"%";
  SetWindowTextW(bar_, text.c_str());
  InvalidateRect(bar_, nullptr, TRUE);
}

// The system's bar draws itself into the paint context, and its text is written over it.
LRESULT CALLBACK JobProgressBar::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR) {
  // The subclass has to go before the window does; the message still reaches the bar's own
  // procedure.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, Procedure, kSubclassId);
  if (message != WM_PAINT) return DefSubclassProc(window, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  // Given a device context in wParam, the bar paints into it without its own BeginPaint, so the
  // text can follow in the same paint.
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
