/*
 * Fetches strings, icon and dialogs by identifier from one borrowed module, which must stay loaded
 * while a Resources uses it. The message box caption comes from a constant instead, so it is the
 * same in either language.
 */
#include "ui/win32/resources.h"

#include "ui/desktop/box_title.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace reelout {

std::wstring Resources::Text(UINT id) const {
  const wchar_t* text = nullptr;
  // A length of 0 asks for a read-only pointer into the resource itself.
  const int length = LoadStringW(module_, id, reinterpret_cast<LPWSTR>(&text), 0);
  // Resource strings need not end in a null, so the length bounds the copy.
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

HICON Resources::Icon(int widthMetric, int heightMetric) const {
  // LR_SHARED leaves the icon to the system: callers must not destroy it.
  return static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric),
                                       GetSystemMetrics(heightMetric), LR_SHARED));
}

INT_PTR Resources::RunDialog(int id, HWND owner, DLGPROC procedure, LPARAM parameter) const {
  return DialogBoxParamW(module_, MAKEINTRESOURCEW(id), owner, procedure, parameter);
}

const std::wstring& ProgramTitle() {
  static const std::wstring title = Widen(kBoxTitle);
  return title;
}

void ShowMessageBox(HWND owner, const std::wstring& text, bool error) {
  MessageBoxW(owner, text.c_str(), ProgramTitle().c_str(), error ? MB_ICONSTOP : MB_OK);
}

}  // namespace reelout
