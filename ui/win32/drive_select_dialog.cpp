#include "ui/win32/drive_select_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/disc_check.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

constexpr DWORD kPathCapacity = 32768;

std::wstring Trimmed(const std::wstring& text) {
  const size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring WindowText(HWND window) {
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
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

int CDriveSelectDlg::SelectedRow() const {
  const auto row = static_cast<int>(SendMessageW(driveList_, CB_GETCURSEL, 0, 0));
  if (row < 0) return -1;
  const auto length = SendMessageW(driveList_, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0) return -1;
  std::wstring rowText(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(driveList_, CB_GETLBTEXT, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(rowText.data()));
  rowText.resize(static_cast<size_t>(length));
  return WindowText(driveList_) == rowText ? row : -1;
}

CDriveSelectDlg::CDriveSelectDlg(const Resources& resources, DriveChoice& drives,
                                 std::wstring typedSource)
    : resources_(resources), drives_(drives), typedSource_(std::move(typedSource)) {}

bool CDriveSelectDlg::Run(HWND owner) {
  const INT_PTR result =
      resources_.RunDialog(IDD_DRIVE_SELECT, owner, Procedure, reinterpret_cast<LPARAM>(this));
  if (result == -1) drives_.Backend();  // no template: the backend is made all the same
  return result == IDOK;
}

INT_PTR CALLBACK CDriveSelectDlg::Procedure(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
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
  // Every showing starts from no device: the drive chosen before is given up here, and only a
  // confirmed row opens one again. The main dialog never opens this one during a job.
  drives_.CloseBackendDevice();
  const DriveListing listing = drives_.Backend().ListDrives();
  for (const std::string& row : listing.rows) {
    SendMessageW(driveList_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(row).c_str()));
  }
  SendMessageW(driveList_, CB_SETCURSEL, static_cast<WPARAM>(listing.selectedRow), 0);
  if (!typedSource_.empty()) SetWindowTextW(driveList_, typedSource_.c_str());
}

std::wstring CDriveSelectDlg::FieldText() const {
  return Trimmed(WindowText(driveList_));
}

void CDriveSelectDlg::OnSelect() {
  const int row = SelectedRow();
  const std::wstring text = FieldText();
  if (row >= 0) {
    // The placeholder row stands for no drive: nothing there can be read.
    if (!drives_.SelectRow(row)) {
      Refuse(resources_.Text(IDS_NO_DISC));
      return;
    }
  } else if (!drives_.SelectSource(text)) {
    // Nothing listed was chosen and the field names no image or drive: the user tries again.
    Refuse(FormatText(resources_.Text(IDS_SOURCE_UNUSABLE), text));
    return;
  }
  // The job checks the disc again; this check only spares the user a start that cannot work.
  const std::wstring problem = SourceProblem(CheckDisc(*drives_.Current()));
  if (!problem.empty()) {
    Refuse(problem);
    return;
  }
  EndDialog(dialog_, IDOK);
}

void CDriveSelectDlg::Refuse(const std::wstring& text) {
  ShowMessageBox(dialog_, text, true);
  SetFocus(driveList_);
}

std::wstring CDriveSelectDlg::SourceProblem(const DiscCheck& check) const {
  if (check.edition) return {};
  if (!check.ready) return resources_.Text(IDS_NO_DISC);
  if (std::string_view(check.failure) == "It's not FFX disc.") {
    // The identifier's bytes as they stand on the disc, whatever they are.
    std::wstring volume;
    for (const char* c = check.volumeId; *c; ++c) volume.push_back(static_cast<unsigned char>(*c));
    volume.erase(volume.find_last_not_of(L' ') + 1);
    return FormatText(resources_.Text(IDS_OTHER_DISC), volume);
  }
  return FormatText(resources_.Text(IDS_UNKNOWN_SIZE), std::to_wstring(check.sectors));
}

void CDriveSelectDlg::OnBrowse() {
  std::wstring filter = resources_.Text(IDS_BROWSE_FILTER);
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
  if (!GetOpenFileNameW(&chooser)) return;
  SetWindowTextW(driveList_, path.data());
  SetFocus(driveList_);
}

}  // namespace reelout
