/*
 * Runs dialog template 100 with a procedure that ends it on IDOK or IDCANCEL, the command Esc
 * sends, and leaves other commands unhandled.
 */
#include "ui/win32/about_dialog.h"

namespace reelout {

namespace {

INT_PTR CALLBACK AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox(const Resources& resources, HWND owner) {
  resources.RunDialog(100, owner, AboutProcedure, 0);
}

}  // namespace reelout
