/*
 * Asks for a number in a modal dialog and hands it back only when the user confirms one in range.
 * A single Asked on the caller's stack carries the value both ways: its address travels through
 * the creation parameter into DWLP_USER, OnInit shows it, and OnOk overwrites it just before the
 * dialog ends with IDOK.
 */
#include "ui/win32/job_count_dialog.h"

#include <commctrl.h>

#include "engine/job_request.h"
#include "ui/win32/resource_ids.h"

namespace reelout {

namespace {

struct Asked {
  int count;
};

void OnInit(HWND dialog, const Asked& asked) {
  HWND spin = GetDlgItem(dialog, IDC_JOB_COUNT_SPIN);
  // The range goes first, because the control clamps a position to the range it has at that
  // moment.
  SendMessageW(spin, UDM_SETRANGE32, 1, kMaxJobCount);
  SendMessageW(spin, UDM_SETPOS32, 0, asked.count);
  SetDlgItemInt(dialog, IDC_JOB_COUNT, static_cast<UINT>(asked.count), FALSE);
  SendDlgItemMessageW(dialog, IDC_JOB_COUNT, EM_SETSEL, 0, -1);
}

// An empty field or one beyond the range is no answer: the dialog stays, as the Qt program's.
bool OnOk(HWND dialog, Asked& asked) {
  BOOL read = FALSE;
  const UINT count = GetDlgItemInt(dialog, IDC_JOB_COUNT, &read, FALSE);
  if (!read || count < 1 || count > static_cast<UINT>(kMaxJobCount)) {
    MessageBeep(MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog, IDC_JOB_COUNT));
    return false;
  }
  asked.count = static_cast<int>(count);
  return true;
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    OnInit(dialog, *reinterpret_cast<Asked*>(lParam));
    SetFocus(GetDlgItem(dialog, IDC_JOB_COUNT));
    // FALSE keeps the focus just set; TRUE would let the dialog manager choose the focused control
    // itself.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto& asked = *reinterpret_cast<Asked*>(GetWindowLongPtrW(dialog, DWLP_USER));
  const WORD id = LOWORD(wParam);
  if (id == IDOK && OnOk(dialog, asked)) EndDialog(dialog, IDOK);
  if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return id == IDOK || id == IDCANCEL;
}

}  // namespace

std::optional<int> AskJobCount(const Resources& resources, HWND owner, int current) {
  Asked asked{current};
  if (resources.RunDialog(IDD_JOB_COUNT, owner, Procedure, reinterpret_cast<LPARAM>(&asked)) !=
      IDOK) {
    return std::nullopt;
  }
  return asked.count;
}

}  // namespace reelout
