/*
 * Drives another process's windows: it finds the program's dialogs, reads their texts and list
 * views, sends keyboard and mouse input and saves screenshots. The shared state is one
 * PROCESS_INFORMATION, so SetProgram has to run before a dialog search or a RemoteList, which take
 * the process id and handle from it. Dialog searches go through FindDialogWhere, whose callback
 * filters the windows before asking the caller's predicate. A failed check ends in Fail, which
 * lists the open dialogs, terminates the program and exits.
 */
#include "tests/win32/remote_window.h"

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace reelout::test {

namespace {

constexpr DWORD kPollMs = 20;
constexpr size_t kRemoteSize = 4096;
// Keeps the text clear of the LVITEMW at the start of the remote buffer: 1024 characters of 2
// bytes from offset 512 end at 2560, inside the 4096 bytes allocated.
constexpr size_t kTextOffset = 512;
constexpr int kTextCapacity = 1024;
constexpr DWORD kInputPauseMs = 30;
PROCESS_INFORMATION program{};

void Send(std::vector<INPUT>& inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Sleep(kInputPauseMs);
}

INPUT Key(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// Absolute coordinates run from 0 to 65535 over the primary screen, so pixels are scaled by the
// index of the last one: at 1920 pixels wide, x = 1919 gives 65535 and x = 960 gives 32785.
INPUT Mouse(POINT screen, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return input;
}

}  // namespace

// The program's dialogs as they stand, to tell what it showed instead.
std::wstring ShownDialogs() {
  std::wstring shown;
  FindDialogWhere([&](HWND window) {
    shown += L"\n  dialog \"" + Text(window) + L"\":";
    for (const std::wstring& text : StaticTexts(window)) shown += L" \"" + text + L"\"";
    return false;
  });
  return shown;
}

void Fail(const std::wstring& what) {
  // As UTF-8 bytes: the console's code page cannot hold every Japanese text.
  const std::wstring line = L"FAILED: " + what + ShownDialogs() + L"\n";
  // A UTF-16 unit needs at most 3 bytes in UTF-8, so 4 per unit are enough; the return value then
  // cuts the string to length.
  std::string utf8(static_cast<size_t>(line.size()) * 4, '\0');
  utf8.resize(static_cast<size_t>(
      WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr)));
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
  if (program.hProcess) TerminateProcess(program.hProcess, 3);
  std::exit(1);
}

void Check(bool condition, const std::wstring& what) {
  if (!condition) Fail(what);
}

void WaitUntil(const std::function<bool()>& ready, const std::wstring& what, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // The condition is tested before the clock, so it gets one more chance after the last sleep and
  // is tested at least once.
  while (!ready()) {
    if (GetTickCount64() > end) Fail(L"timed out: " + what);
    Sleep(kPollMs);
  }
}

void SetProgram(PROCESS_INFORMATION started) {
  program = started;
}

const PROCESS_INFORMATION& Program() {
  return program;
}

namespace {

struct DialogSearch {
  const std::function<bool(HWND)>& accept;
  HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<DialogSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  // #32770 is the window class of standard dialogs. accept comes last, so it is asked only about
  // visible dialogs of the program.
  if (process != program.dwProcessId || !IsWindowVisible(window) ||
      std::wstring(className) != L"#32770" || !search.accept(window)) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

BOOL CALLBACK FindIcon(HWND window, LPARAM parameter) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  const bool icon = _wcsicmp(className, L"Static") == 0 &&
                    (GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                    IsWindowVisible(window) && SendMessageW(window, STM_GETICON, 0, 0) != 0;
  if (icon) *reinterpret_cast<bool*>(parameter) = true;
  return !icon;
}

BOOL CALLBACK CollectStatic(HWND window, LPARAM parameter) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (_wcsicmp(className, L"Static") == 0) {
    reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(Text(window));
  }
  return TRUE;
}

}  // namespace

HWND FindDialog(int controlId, const std::wstring* caption) {
  return FindDialogWhere([&](HWND window) {
    return (controlId == 0 || GetDlgItem(window, controlId)) &&
           (!caption || Text(window) == *caption);
  });
}

HWND FindDialogWhere(const std::function<bool(HWND)>& accept) {
  DialogSearch search{accept};
  EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool ShowsIcon(HWND window) {
  bool found = false;
  EnumChildWindows(window, FindIcon, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring Text(HWND window) {
  wchar_t text[kTextCapacity] = {};
  DWORD_PTR length = 0;
  // GetWindowTextW does not fetch a control's text from another process, so WM_GETTEXT is sent. If
  // the window hangs or takes over 2 seconds, the zeroed buffer yields an empty string.
  SendMessageTimeoutW(window, WM_GETTEXT, kTextCapacity, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 2000, &length);
  return text;
}

std::vector<std::wstring> StaticTexts(HWND window) {
  std::vector<std::wstring> texts;
  EnumChildWindows(window, CollectStatic, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// List view messages that take a pointer follow it in the list's own process, so their structures
// must lie in memory there. The handle stored by SetProgram must allow allocating, reading and
// writing it.
RemoteList::RemoteList(HWND list)
    : list_(list),
      buffer_(VirtualAllocEx(program.hProcess, nullptr, kRemoteSize, MEM_COMMIT | MEM_RESERVE,
                             PAGE_READWRITE)) {
  Check(buffer_ != nullptr, L"no memory in the program for reading its list");
}

RemoteList::~RemoteList() {
  VirtualFreeEx(program.hProcess, buffer_, 0, MEM_RELEASE);
}

int RemoteList::Rows() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

// The LVITEMW is copied into the program, the message makes the list write the text at
// kTextOffset, and the text is copied back. pszText therefore holds an address of the program, not
// of this process.
std::wstring RemoteList::Cell(int row, int column) const {
  auto* remoteText = static_cast<char*>(buffer_) + kTextOffset;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(remoteText);
  item.cchTextMax = kTextCapacity;
  WriteProcessMemory(program.hProcess, buffer_, &item, sizeof item, nullptr);
  SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(buffer_));
  wchar_t text[kTextCapacity] = {};
  // Reading one character less than the array holds leaves its last element zero, so the text is
  // terminated.
  ReadProcessMemory(program.hProcess, remoteText, text, sizeof text - sizeof(wchar_t), nullptr);
  return text;
}

int RemoteList::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

RECT RemoteList::RowOnScreen(int row) const {
  RECT rect{};
  // LVM_GETITEMRECT takes the wanted part of the row in rect.left and overwrites it with the
  // result, so the rectangle is written across before the message and read back after it.
  rect.left = LVIR_BOUNDS;
  WriteProcessMemory(program.hProcess, buffer_, &rect, sizeof rect, nullptr);
  SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer_));
  ReadProcessMemory(program.hProcess, buffer_, &rect, sizeof rect, nullptr);
  MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void Activate(HWND window) {
  SetForegroundWindow(window);
  // The change can take effect after the call returns, or be refused; input sent too early would
  // reach another window.
  WaitUntil([window] { return GetForegroundWindow() == window; }, L"window in the foreground",
            3000);
}

// Modifiers go down before the key and come up after it in reverse order: Ctrl, Alt, S down, then
// S, Alt, Ctrl up.
void PressKey(WORD key, bool control, bool alt) {
  std::vector<INPUT> inputs;
  if (control) inputs.push_back(Key(VK_CONTROL, false));
  if (alt) inputs.push_back(Key(VK_MENU, false));
  inputs.push_back(Key(key, false));
  inputs.push_back(Key(key, true));
  if (alt) inputs.push_back(Key(VK_MENU, true));
  if (control) inputs.push_back(Key(VK_CONTROL, true));
  Send(inputs);
}

void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      // The character travels in wScan while wVk stays 0, so the text does not depend on the
      // keyboard layout.
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  Send(inputs);
}

void Click(POINT screen) {
  std::vector<INPUT> inputs{Mouse(screen, MOUSEEVENTF_MOVE), Mouse(screen, MOUSEEVENTF_LEFTDOWN),
                            Mouse(screen, MOUSEEVENTF_LEFTUP)};
  Send(inputs);
}

void DoubleClick(POINT screen) {
  std::vector<INPUT> move{Mouse(screen, MOUSEEVENTF_MOVE)};
  Send(move);
  // Both clicks go in one batch, without the pause of Send between them, so that they fall within
  // the double-click time.
  std::vector<INPUT> clicks{Mouse(screen, MOUSEEVENTF_LEFTDOWN), Mouse(screen, MOUSEEVENTF_LEFTUP),
                            Mouse(screen, MOUSEEVENTF_LEFTDOWN), Mouse(screen, MOUSEEVENTF_LEFTUP)};
  Send(clicks);
}

void SaveScreenshot(HWND window, const std::wstring& path) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  // A positive height stores the rows from the bottom up, as a BMP file does, so the bits can be
  // written unchanged.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // GDI may batch the BitBlt, so the bits may be read directly only after a flush.
  GdiFlush();
  // Rows are padded to 4 bytes: 101 pixels take 303 bytes and a stride of 304.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD size = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + size;
  std::ofstream out(std::filesystem::path(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(static_cast<const char*>(bits), size);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  Check(out.good(), L"screenshot not written: " + path);
}

}  // namespace reelout::test
