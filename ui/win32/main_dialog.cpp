#include "ui/win32/main_dialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>

#include "engine/status_text.h"
#include "ui/desktop/contents_texts.h"
#include "ui/win32/about_dialog.h"
#include "ui/win32/drive_select_dialog.h"
#include "ui/win32/folder_chooser.h"
#include "ui/win32/job_boxes.h"
#include "ui/win32/job_count_dialog.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

// A wait's timer is its Wait's number plus one.
constexpr UINT kWaitPollMs = 50;
constexpr UINT kClosePollMs = 10;
// The worker's updates are taken again at most this often, on a timer of this id.
constexpr UINT_PTR kUpdateTimer = 5;
constexpr UINT kUpdatePollMs = 40;
constexpr UINT kSystemCommandMask = 0xFFF0;

UINT FilesLineText(FileChoice files) {
  return IDS_FILES_PARTS + static_cast<UINT>(files);
}

struct OwnedSearch {
  HWND owner;
  bool found = false;
};

bool OwnedBy(HWND window, HWND owner) {
  for (HWND up = GetWindow(window, GW_OWNER); up; up = GetWindow(up, GW_OWNER)) {
    if (up == owner) return true;
  }
  return false;
}

// Closes every box open over the main dialog as its close box would (which a task box obeys
// where it may ignore a cancel command); only the enabled ones can, and those below them follow
// once they are enabled again.
BOOL CALLBACK CancelOwned(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<OwnedSearch*>(parameter);
  if (IsWindowVisible(window) && OwnedBy(window, search.owner)) {
    search.found = true;
    if (IsWindowEnabled(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

}  // namespace

CReeloutDlg::CReeloutDlg(const Resources& resources, const MovieNames& names,
                         const DesktopSettings& start, SettingsStore& store)
    : resources_(resources),
      names_(names),
      settings_(start, names, &store),
      icon_(resources.Icon(SM_CXICON, SM_CYICON)),
      smallIcon_(resources.Icon(SM_CXSMICON, SM_CYSMICON)),
      drives_(DriveChoice::FrontEnd{
          [this](const std::string& text) { ShowMessageBox(dialog_, Widen(text), true); },
          [this] { PostMessageW(dialog_, WM_CLOSE, 0, 0); }}),
      job_(*this, drives_, settings_) {}

CReeloutDlg::~CReeloutDlg() {
  OnDestroy();
}

INT_PTR CReeloutDlg::DoModal() {
  return resources_.RunDialog(IDD_REELOUT_DIALOG, nullptr, Procedure,
                              reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CReeloutDlg::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    reinterpret_cast<CReeloutDlg*>(lParam)->OnInitDialog(dialog);
    return TRUE;
  }
  auto* self = reinterpret_cast<CReeloutDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self ? self->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR CReeloutDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wParam & kSystemCommandMask) != IDM_ABOUTBOX) return FALSE;
      ShowAboutBox(resources_, dialog_);
      return TRUE;
    case WM_PAINT:
      return OnPaintMinimised();
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(icon_);
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam));
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    default:
      return OnWorkerMessage(message, wParam, lParam);
  }
}

bool CReeloutDlg::OnCommand(WORD id) {
  switch (id) {
    case IDC_START:
      // Enter reaches the default button even while it is disabled.
      if (IsWindowEnabled(Item(IDC_START))) job_.OnStart(list_.Selection());
      return true;
    case IDC_ABORT:
      // From the flag on, the worker reports at most the record it stops at: what it reported
      // before is shown now.
      ShowJobUpdate();
      job_.OnAbort();
      return true;
    case ID_APP_ABOUT:
      ShowAboutBox(resources_, dialog_);
      return true;
    case ID_APP_EXIT:
      PostMessageW(dialog_, WM_CLOSE, 0, 0);
      return true;
    case ID_SELECT_DRIVE:
      job_.OnSelectDrive();
      return true;
    case ID_OUTPUT_FOLDER:
      OnOutputFolder();
      return true;
    case ID_JOB_COUNT:
      OnJobCount();
      return true;
    case ID_EJECT_WHEN_DONE:
      OnEjectWhenDone();
      return true;
    case ID_MARK_ALL:
    case ID_CLEAR_MARKS:
    case ID_INVERT_MARKS:
      list_.Apply(static_cast<MarkCommand>(id - ID_MARK_ALL));
      return true;
    case ID_FILES_PARTS:
    case ID_FILES_MATROSKA:
    case ID_FILES_BOTH:
      // A job takes the choice as it starts, so it may change at any time.
      SetFiles(static_cast<FileChoice>(id - ID_FILES_PARTS));
      return true;
    case IDOK:
    case IDCANCEL:
      // Esc never closes the main window; the close box and File > Exit do.
      return true;
    default:
      return false;
  }
}

bool CReeloutDlg::OnNotify(NMHDR& header) {
  if (header.idFrom != IDC_MOVIE_LIST) return false;
  if (header.code == NM_CUSTOMDRAW) {
    auto& draw = *reinterpret_cast<NMLVCUSTOMDRAW*>(&header);
    SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, list_.CustomDraw(draw));
    return true;
  }
  if (header.code == LVN_GETINFOTIPW) {
    list_.FillInfoTip(*reinterpret_cast<NMLVGETINFOTIPW*>(&header));
    return true;
  }
  if (!OnListInput(header)) return false;
  SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, 0);
  return true;
}

bool CReeloutDlg::OnListInput(const NMHDR& header) {
  if (header.code == NM_DBLCLK) {
    list_.ToggleHotMark(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
  } else if (header.code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const std::optional<MarkCommand> command = control && key >= 'A' && key <= 'Z'
                                                   ? MarkCommandOfKey(static_cast<char>(key))
                                                   : std::nullopt;
    if (command) list_.Apply(*command);
    if (!control && key == VK_SPACE) list_.ToggleFocusedMark();
  } else {
    return false;
  }
  return true;
}

bool CReeloutDlg::OnWorkerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgJobUpdate:
      // The next note waits for the timer: a worker that notes every frame must not keep the
      // queue so full that no window of this thread, a box over the job included, may paint.
      ShowJobUpdate();
      SetTimer(dialog_, kUpdateTimer, kUpdatePollMs, nullptr);
      return true;
    case kMsgShowMessage:
      // The box comes under what the job had shown by then.
      ShowJobUpdate();
      job_.OnJobMessage(*reinterpret_cast<const std::string*>(lParam),
                        static_cast<MessageKind>(wParam));
      return true;
    case kMsgShowResult:
      ShowJobUpdate();
      job_.OnJobResult(*reinterpret_cast<const JobResult*>(lParam));
      return true;
    case kMsgEnableStart:
      ShowJobUpdate();
      if (job_.OnJobEnded()) taskbar_.Clear();
      return true;
    default:
      return false;
  }
}

void CReeloutDlg::ShowJobUpdate(bool fromNote) {
  if (!jobUi_) return;
  const JobUpdate update = jobUi_->TakeUpdate(fromNote);
  for (int line : {1, 2}) {
    const std::optional<std::string>& text = update.lines[line - 1];
    if (!text) continue;
    SetDlgItemTextW(dialog_, line == 1 ? IDC_STATUS_LINE1 : IDC_STATUS_LINE2, Widen(*text).c_str());
  }
  if (update.progress) {
    job_.OnProgress(*update.progress);
    taskbar_.Show(job_.Progress().PerMille());
  }
}

void CReeloutDlg::OnTimer(UINT_PTR timer) {
  if (timer == kUpdateTimer) {
    KillTimer(dialog_, kUpdateTimer);
    ShowJobUpdate(true);
    return;
  }
  if (timer >= 1 && timer <= 4) job_.OnWait(static_cast<Wait>(timer - 1));
}

void CReeloutDlg::StartWait(Wait wait) {
  const UINT poll = wait == Wait::kClose ? kClosePollMs : kWaitPollMs;
  SetTimer(dialog_, static_cast<UINT_PTR>(wait) + 1, poll, nullptr);
}

void CReeloutDlg::StopWait(Wait wait) {
  KillTimer(dialog_, static_cast<UINT_PTR>(wait) + 1);
}

void CReeloutDlg::OnInitDialog(HWND dialog) {
  dialog_ = dialog;
  list_.Attach(Item(IDC_MOVIE_LIST));
  AddAboutItem();
  SendMessageW(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

  jobUi_ = std::make_unique<Win32JobUi>(dialog_);
  taskbar_.Attach(dialog_);
  progress_.Attach(Item(IDC_PROGRESS), resources_.Text(IDS_PROGRESS_STOPPED));
  list_.SetOnMarksChanged([this] {
    job_.OnMarksChanged();
    ShowMarkedLine();
  });
  ShowOutputFolder();
  ShowFiles();
  ShowEjectWhenDone();
  {
    CDriveSelectDlg select(resources_, drives_, settings_.ImagePath().wstring());
    select.Run(dialog_);
  }
  RECT line{};
  GetWindowRect(Item(IDC_STATUS_LINE1), &line);
  GrowWidth(LineWidthNeeded() - (line.right - line.left));
  // The name column keeps its share; the mark column's heading may need more than its own.
  GrowWidth(list_.Fill(names_, resources_.Text(IDS_MARK)));
  ShowMarkedLine();
  // The list is there for the disc's contents the controller reads from here on.
  job_.Ready(*jobUi_);
}

int CReeloutDlg::LineWidthNeeded() const {
  HWND line = Item(IDC_STATUS_LINE1);
  HDC dc = GetDC(line);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
  int widest = 0;
  const auto measure = [&](const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    widest = std::max<int>(widest, size.cx);
  };
  for (const MovieNames* names : {&movieNamesJapanese, &movieNamesEnglish}) {
    // Status line 1 as the engine writes it while a movie is extracted.
    for (int i = 0; i < kMovieCount; ++i) measure(Widen(ExtractingText(i, *names)));
  }
  // The file choice's line has the status lines' font and width.
  for (FileChoice files : kFileChoices) measure(resources_.Text(FilesLineText(files)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(line, dc);
  // A little room for the text's side bearings.
  return widest + metrics.tmAveCharWidth;
}

void CReeloutDlg::GrowWidth(int extra) {
  if (extra <= 0) return;
  const auto resize = [this](HWND window, int grow, int shift) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&rect), 2);
    SetWindowPos(window, nullptr, rect.left + shift, rect.top, rect.right - rect.left + grow,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  for (int id : {IDC_MOVIE_LIST, IDC_MARKED, IDC_STATUS_LINE1, IDC_STATUS_LINE2, IDC_PROGRESS,
                 IDC_JOB_TIME, IDC_OUTPUT_FOLDER, IDC_FILES}) {
    resize(Item(id), extra, 0);
  }
  for (int id : {IDC_START, IDC_ABORT}) resize(Item(id), 0, extra / 2);
  RECT window{};
  GetWindowRect(dialog_, &window);
  SetWindowPos(dialog_, nullptr, 0, 0, window.right - window.left + extra,
               window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CReeloutDlg::AddAboutItem() {
  HMENU systemMenu = GetSystemMenu(dialog_, FALSE);
  if (!systemMenu) return;
  const std::wstring text = resources_.Text(IDS_ABOUTBOX);
  if (text.empty()) return;
  AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, text.c_str());
}

void CReeloutDlg::OnOutputFolder() {
  const auto chosen =
      ChooseFolder(dialog_, resources_.Text(IDS_OUTPUT_TITLE), settings_.OutputFolder());
  if (chosen) SetOutputFolder(*chosen);
}

void CReeloutDlg::SetOutputFolder(const std::filesystem::path& folder) {
  settings_.SetOutputFolder(folder);
  ShowOutputFolder();
}

void CReeloutDlg::ShowOutputFolder() {
  SetDlgItemTextW(dialog_, IDC_OUTPUT_FOLDER,
                  FormatText(resources_.Text(IDS_OUTPUT_LINE), settings_.OutputFolder()).c_str());
}

void CReeloutDlg::SetFiles(FileChoice files) {
  settings_.SetFiles(files);
  ShowFiles();
}

void CReeloutDlg::ShowFiles() {
  const FileChoice files = settings_.Files();
  const UINT item = ID_FILES_PARTS + static_cast<UINT>(files);
  CheckMenuRadioItem(GetMenu(dialog_), ID_FILES_PARTS, ID_FILES_BOTH, item, MF_BYCOMMAND);
  SetDlgItemTextW(dialog_, IDC_FILES, resources_.Text(FilesLineText(files)).c_str());
}

void CReeloutDlg::OnJobCount() {
  const std::optional<int> jobs = AskJobCount(resources_, dialog_, settings_.JobCount());
  if (jobs) settings_.SetJobCount(*jobs);
}

void CReeloutDlg::OnEjectWhenDone() {
  // Greyed for a disc image, which has no tray: a command that comes all the same does nothing.
  if (!job_.EjectAvailable()) return;
  settings_.SetEjectWhenDone(!settings_.EjectWhenDone());
  ShowEjectWhenDone();
}

void CReeloutDlg::ShowEjectWhenDone() {
  CheckMenuItem(GetMenu(dialog_), ID_EJECT_WHEN_DONE,
                MF_BYCOMMAND | (settings_.EjectWhenDone() ? MF_CHECKED : MF_UNCHECKED));
}

void CReeloutDlg::ShowMarkedLine() {
  const std::string line =
      MarkedLine(list_.Selection(), job_.Contents(), Narrow(resources_.Text(IDS_MARKED_COUNT)));
  SetDlgItemTextW(dialog_, IDC_MARKED, Widen(line).c_str());
}

void CReeloutDlg::ShowContents(const DiscContents& contents) {
  list_.ShowContents(contents);
}

void CReeloutDlg::ShowEjectAvailable(bool available) {
  EnableMenuItem(GetMenu(dialog_), ID_EJECT_WHEN_DONE,
                 MF_BYCOMMAND | (available ? MF_ENABLED : MF_GRAYED));
}

void CReeloutDlg::ShowJobMessage(const std::string& text, MessageKind kind) {
  ShowMessageBox(dialog_, Widen(text), kind == MessageKind::kError);
}

std::wstring CReeloutDlg::NoticeText(Notice notice, const std::filesystem::path& folder) const {
  switch (notice) {
    case Notice::kDriveBusy:
      return resources_.Text(IDS_DRIVE_BUSY);
    case Notice::kEjectFailed:
      return resources_.Text(IDS_EJECT_FAILED);
    case Notice::kFolderUnusable:
      break;
  }
  return FormatText(resources_.Text(IDS_FOLDER_UNUSABLE), folder);
}

void CReeloutDlg::ShowNotice(Notice notice, const std::filesystem::path& folder) {
  ShowMessageBox(dialog_, NoticeText(notice, folder), true);
}

Answer CReeloutDlg::Ask(const Question& question) {
  return AskQuestion(resources_, dialog_, question);
}

bool CReeloutDlg::ShowOutcome(const OutcomeBox& box) {
  return ShowOutcomeBox(resources_, dialog_, box);
}

void CReeloutDlg::DrawAttention() {
  if (GetForegroundWindow() == dialog_) return;
  FLASHWINFO flash{};
  flash.cbSize = sizeof flash;
  flash.hwnd = dialog_;
  // Until the window comes to the front.
  flash.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  FlashWindowEx(&flash);
}

void CReeloutDlg::SetStartEnabled(bool enabled) {
  EnableWindow(Item(IDC_START), enabled ? TRUE : FALSE);
}

void CReeloutDlg::ShowProgress(const JobProgressDisplay& progress) {
  progress_.Show(progress);
}

void CReeloutDlg::ShowJobTime(const JobTimeDisplay& time) {
  // The caption the language file gave the window, kept before the first job's share hid it.
  if (plainTitle_.empty()) {
    wchar_t caption[128] = {};
    plainTitle_.assign(caption, static_cast<size_t>(GetWindowTextW(dialog_, caption, 128)));
  }
  const std::wstring title =
      time.Shown() ? std::to_wstring(time.Percent()) + L"% \u2014 " + plainTitle_ : plainTitle_;
  SetWindowTextW(dialog_, title.c_str());
  const std::string line = JobTimeLine(time.Texts(), Narrow(resources_.Text(IDS_TIME_ELAPSED)),
                                       Narrow(resources_.Text(IDS_TIME_LEFT)));
  SetDlgItemTextW(dialog_, IDC_JOB_TIME, Widen(line).c_str());
}

void CReeloutDlg::ShowStatusLines(const std::string& line1, const std::string& line2) {
  SetDlgItemTextW(dialog_, IDC_STATUS_LINE1, Widen(line1).c_str());
  SetDlgItemTextW(dialog_, IDC_STATUS_LINE2, Widen(line2).c_str());
}

void CReeloutDlg::OpenFolder(const std::filesystem::path& folder) {
  ShellExecuteW(dialog_, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CReeloutDlg::RunDriveDialog() {
  CDriveSelectDlg select(resources_, drives_, drives_.CurrentImage().wstring());
  select.Run(dialog_);
}

bool CReeloutDlg::OnPaintMinimised() {
  if (!IsIconic(dialog_)) return false;
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(dialog_, &paint);
  SendMessageW(dialog_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(dialog_, &client);
  const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, icon_);
  EndPaint(dialog_, &paint);
  return true;
}

void CReeloutDlg::OnClose() {
  if (!job_.MayClose()) return;
  OwnedSearch search{dialog_};
  EnumThreadWindows(GetCurrentThreadId(), CancelOwned, reinterpret_cast<LPARAM>(&search));
  if (search.found) {
    // A box over this window may be one the worker waits for: answer it, then close.
    PostMessageW(dialog_, WM_CLOSE, 0, 0);
    return;
  }
  if (!job_.JobActive() && !job_.DriveBusy()) {
    EndDialog(dialog_, IDCANCEL);
    return;
  }
  // A read of the disc's contents, too, ends before the drive goes.
  job_.CloseWhenEnded();
}

void CReeloutDlg::OnDestroy() {
  // Closing let the worker end first; it is joined here before the drive goes.
  job_.Shutdown();
  drives_.Release();
}

}  // namespace reelout
