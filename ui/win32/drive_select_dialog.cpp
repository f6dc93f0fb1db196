/*
 * Lets the user pick a listed drive or give an image path in one combo box, and closes with IDOK
 * only once the choice is accepted. Run passes this object to the dialog procedure, which keeps
 * the pointer with the window and sends the commands to the methods. Browsing merely fills the
 * field, so a browsed path goes through the same confirmation in OnSelect as a typed one. A
 * refused source gets a message and the dialog stays open.
 */
#include "ui/win32/drive_select_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

// Counted in characters, not bytes: it sizes the path buffer and is also the limit told to the
// file chooser, so the two must stay equal.
constexpr DWORD kPathCapacity = 32768;

std::wstring WindowText(HWND window) {
  // One character more than the text, for the terminator GetWindowTextW writes. Its result leaves
  // the terminator out, so the resize cuts it off: "E:" needs three characters and comes back as
  // two.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Over the owner while it shows; in the middle of the screen before the main window is up.
// Either way inside the screen's work area.
void Centre(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  const bool overOwner = owner && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT work = monitor.rcWork;
  RECT around = work;
  if (overOwner) GetWindowRect(owner, &around);
  RECT own{};
  GetWindowRect(dialog, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int x = (around.left + around.right - width) / 2;
  int y = (around.top + around.bottom - height) / 2;
  // The right edge is applied first and the left edge last, so a dialog wider than the work area
  // still shows its left side. With a work area from 0 to 1024, a width of 300 and an owner from
  // 900 to 1100, x is 850 and becomes 724.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CDriveSelectDlg::CDriveSelectDlg(const Resources& resources, DriveChoice& drives,
                                 std::wstring typedSource)
    : resources_(resources),
      drives_(drives),
      typedSource_(std::move(typedSource)),
      choice_(drives) {}

bool CDriveSelectDlg::Run(HWND owner) {
  const INT_PTR result =
      resources_.RunDialog(IDD_DRIVE_SELECT, owner, Procedure, reinterpret_cast<LPARAM>(this));
  if (result == -1) drives_.Backend();  // no template: the backend is made all the same
  return result == IDOK;
}

INT_PTR CALLBACK CDriveSelectDlg::Procedure(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  // The pointer given to RunDialog arrives with this message. It is stored before OnInitDialog
  // runs, because filling the controls can send further messages here; those that come before it
  // find null and are left to the system.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<CDriveSelectDlg*>(lParam)->OnInitDialog(dialog);
    return TRUE;
  }
  auto* self = reinterpret_cast<CDriveSelectDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!self || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDC_SELECT:
    case IDOK:
      self->OnSelect();
      return TRUE;
    case IDC_BROWSE:
      self->OnBrowse();
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

void CDriveSelectDlg::OnInitDialog(HWND dialog) {
  dialog_ = dialog;
  driveList_ = GetDlgItem(dialog, IDC_DRIVE_LIST);
  Centre(dialog);
  for (const std::string& row : choice_.Open()) {
    SendMessageW(driveList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(row).c_str()));
  }
  SendMessageW(driveList_, CB_SETCURSEL, static_cast<WPARAM>(choice_.FirstRow()), 0);
  // This must follow CB_SETCURSEL, which puts the selected row's text into the field and would
  // overwrite the typed source.
  if (!typedSource_.empty()) SetWindowTextW(driveList_, typedSource_.c_str());
}

void CDriveSelectDlg::OnSelect() {
  const std::string text = Narrow(WindowText(driveList_));
  const auto row = static_cast<int>(SendMessageW(driveList_, CB_GETCURSEL, 0, 0));
  // The list's selection alone doesn't settle what is meant, as the field can be edited, so the
  // row and the text both go to RowShown.
  const SourceRefusal refusal = choice_.Confirm(choice_.RowShown(row, text), text);
  if (refusal) {
    // The dialog stays, and the user tries again.
    ShowMessageBox(dialog_, RefusalText(refusal), true);
    SetFocus(driveList_);
    return;
  }
  EndDialog(dialog_, IDOK);
}

std::wstring CDriveSelectDlg::RefusalText(const SourceRefusal& refusal) const {
  switch (refusal.kind) {
    case SourceRefusal::Kind::kUnusable:
      return FormatText(resources_.Text(IDS_SOURCE_UNUSABLE), Widen(refusal.detail));
    case SourceRefusal::Kind::kNoDisc:
      return resources_.Text(IDS_NO_DISC);
    case SourceRefusal::Kind::kOtherDisc: {
      // The identifier's bytes as they stand on the disc, whatever they are.
      std::wstring volume;
      // Without the cast, a byte such as 0xE9 in a signed char would widen to 0xFFE9 instead of
      // 0x00E9.
      for (char c : refusal.detail) volume.push_back(static_cast<unsigned char>(c));
      return FormatText(resources_.Text(IDS_OTHER_DISC), volume);
    }
    case SourceRefusal::Kind::kUnknownSize:
      return FormatText(resources_.Text(IDS_UNKNOWN_SIZE), Widen(refusal.detail));
    case SourceRefusal::Kind::kNotImage:
      return resources_.Text(IDS_NOT_IMAGE);
    default:
      return {};
  }
}

void CDriveSelectDlg::OnBrowse() {
  std::wstring filter = resources_.Text(IDS_BROWSE_FILTER);
  // The chooser wants its filter parts separated by null characters and the list ended by two. The
  // text uses bars instead: "Images|*.iso" becomes two parts, the push_back adds one closing null
  // and c_str() supplies the second.
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  filter.push_back(L'\0');
  const std::wstring title = resources_.Text(IDS_BROWSE_TITLE);
  std::vector<wchar_t> path(kPathCapacity, L'\0');
  OPENFILENAMEW chooser{};
  chooser.lStructSize = sizeof chooser;
  chooser.hwndOwner = dialog_;
  chooser.lpstrFilter = filter.c_str();
  chooser.lpstrFile = path.data();
  chooser.nMaxFile = kPathCapacity;
  chooser.lpstrTitle = title.empty() ? nullptr : title.c_str();
  chooser.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                  OFN_NOCHANGEDIR;  // the movies go into the current directory
  // Cancelling and failing both end here, with the field as it was.
  if (!GetOpenFileNameW(&chooser)) return;
  SetWindowTextW(driveList_, path.data());
  SetFocus(driveList_);
}

}  // namespace reelout
