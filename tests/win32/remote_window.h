#pragma once
// Reaching the windows of another process: finding its dialogs, reading and setting control
// texts, list view rows through memory of that process, and real keyboard and mouse input.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace reelout::test {

// Ends the driver with a message (and the program under test with it).
[[noreturn]] void Fail(const std::wstring& what);
void Check(bool condition, const std::wstring& what);
// Polls until ready() holds; fails with what after timeoutMs.
void WaitUntil(const std::function<bool()>& ready, const std::wstring& what,
               DWORD timeoutMs = 10000);

void SetProgram(PROCESS_INFORMATION program);
const PROCESS_INFORMATION& Program();

// The visible dialogs of the program, the first that holds control id (0: any) and, when
// given, has the caption.
HWND FindDialog(int controlId, const std::wstring* caption = nullptr);
// The first visible dialog of the program that accept takes.
HWND FindDialogWhere(const std::function<bool(HWND)>& accept);
std::wstring Text(HWND window);
// The texts of the window's static children, in order.
std::vector<std::wstring> StaticTexts(HWND window);
// Whether one of the window's static children shows an icon.
bool ShowsIcon(HWND window);

// A list view of the program, read through a buffer in its memory.
class RemoteList {
 public:
  explicit RemoteList(HWND list);
  ~RemoteList();
  RemoteList(const RemoteList&) = delete;
  RemoteList& operator=(const RemoteList&) = delete;

  int Rows() const;
  std::wstring Cell(int row, int column) const;
  int ColumnWidth(int column) const;
  // The row's rectangle in screen coordinates.
  RECT RowOnScreen(int row) const;

 private:
  HWND list_;
  void* buffer_;
};

// Real input, as the system delivers it to the foreground window.
void Activate(HWND window);
void PressKey(WORD key, bool control = false, bool alt = false);
void TypeText(const std::wstring& text);
void DoubleClick(POINT screen);
void Click(POINT screen);

// A BMP of the window as the screen shows it.
void SaveScreenshot(HWND window, const std::wstring& path);

}  // namespace reelout::test
