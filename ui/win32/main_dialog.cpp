#include "ui/win32/main_dialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <system_error>

#include "engine/existing_outputs.h"
#include "engine/text_format.h"
#include "ui/win32/about_dialog.h"
#include "ui/win32/drive_select_dialog.h"
#include "ui/win32/folder_chooser.h"
#include "ui/win32/job_boxes.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

constexpr UINT_PTR kDeferTimer = 1;
constexpr UINT_PTR kCloseTimer = 2;
constexpr UINT_PTR kDriveTimer = 3;
constexpr UINT kDeferPollMs = 50;
constexpr UINT kClosePollMs = 10;
constexpr UINT kSystemCommandMask = 0xFFF0;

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
                         const AppArguments& arguments)
    : resources_(resources),
      names_(names),
      typedSource_(arguments.imagePath),
      outputFolder_(arguments.outputFolder.empty() ? std::filesystem::current_path()
                                                   : std::filesystem::path(arguments.outputFolder)),
      jobs_(arguments.jobs > 0 ? arguments.jobs : DefaultJobCount()),
      icon_(resources.Icon(SM_CXICON, SM_CYICON)),
      smallIcon_(resources.Icon(SM_CXSMICON, SM_CYSMICON)),
      drives_(DriveFrontEnd{
          [this](const std::string& text) { ShowMessageBox(dialog_, Widen(text), true); },
          [this] { PostMessageW(dialog_, WM_CLOSE, 0, 0); }}) {}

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
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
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
      if (IsWindowEnabled(Item(IDC_START))) OnStart();
      return true;
    case IDC_ABORT:
      OnAbort();
      return true;
    case ID_APP_ABOUT:
      ShowAboutBox(resources_, dialog_);
      return true;
    case ID_APP_EXIT:
      PostMessageW(dialog_, WM_CLOSE, 0, 0);
      return true;
    case ID_SELECT_DRIVE:
      OnSelectDrive();
      return true;
    case ID_OUTPUT_FOLDER:
      OnOutputFolder();
      return true;
    case IDOK:
    case IDCANCEL:
      // Esc never closes the main window; the close box and File > Exit do.
      return true;
    default:
      return false;
  }
}

bool CReeloutDlg::OnNotify(const NMHDR& header) {
  if (header.idFrom != IDC_MOVIE_LIST) return false;
  if (header.code == NM_DBLCLK) {
    list_.ToggleHotMark(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
  } else if (header.code == LVN_KEYDOWN) {
    const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (control && key == 'A') list_.SetAllMarks(true);
    if (control && key == 'X') list_.SetAllMarks(false);
    if (!control && key == VK_SPACE) list_.ToggleFocusedMark();
  } else {
    return false;
  }
  SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, 0);
  return true;
}

bool CReeloutDlg::OnWorkerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgJobUpdate:
      ShowJobUpdate(true);
      return true;
    case kMsgShowMessage:
      // The box comes under what the job had shown by then.
      ShowJobUpdate();
      // While closing, the worker is stopping: it is not held behind a box.
      if (!closing_) {
        ShowJobMessage(*reinterpret_cast<const std::string*>(lParam),
                       static_cast<MessageKind>(wParam));
      }
      return true;
    case kMsgEnableStart:
      ShowJobUpdate();
      EnableStart();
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
    taskbar_.Show(update.perMille);
    progress_.Show(*update.progress, update.perMille);
  }
}

void CReeloutDlg::OnTimer(UINT_PTR timer) {
  if (jobThread_ && jobThread_->Running()) return;
  KillTimer(dialog_, timer);
  if (timer == kCloseTimer) {
    EndDialog(dialog_, IDCANCEL);
  } else if (timer == kDeferTimer && deferred_) {
    const MovieSelection selection = *deferred_;
    deferred_.reset();
    Begin(selection);
  } else if (timer == kDriveTimer) {
    OnSelectDrive();
  }
}

void CReeloutDlg::OnInitDialog(HWND dialog) {
  dialog_ = dialog;
  list_.Attach(Item(IDC_MOVIE_LIST));
  AddAboutItem();
  SendMessageW(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

  jobUi_ = std::make_unique<Win32JobUi>(dialog_);
  taskbar_.Attach(dialog_);
  progress_.Attach(Item(IDC_PROGRESS));
  SetOutputFolder(outputFolder_);
  {
    CDriveSelectDlg select(resources_, drives_, typedSource_);
    select.Run(dialog_);
  }
  engine_ = std::make_unique<Engine>(*drives_.Current(), *jobUi_);
  engine_->SetMovieNames(names_);
  jobThread_ = std::make_unique<JobThread>(*engine_, *jobUi_);

  markString_ = resources_.Text(IDS_MARK);
  RECT line{};
  GetWindowRect(Item(IDC_STATUS_LINE1), &line);
  GrowWidth(StatusWidthNeeded() - (line.right - line.left));
  // The name column keeps its share; the mark column's heading may need more than its own.
  GrowWidth(list_.Fill(names_, markString_));
}

int CReeloutDlg::StatusWidthNeeded() const {
  HWND line = Item(IDC_STATUS_LINE1);
  HDC dc = GetDC(line);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const MovieNames* names : {&movieNamesJapanese, &movieNamesEnglish}) {
    for (int i = 0; i < kMovieCount; ++i) {
      // Status line 1 as the engine writes it while a movie is extracted.
      const std::wstring text =
          Widen(Format("Extracting... %02d: %s", i + 1, MovieName(*names, i)));
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      widest = std::max<int>(widest, size.cx);
    }
  }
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
  for (int id :
       {IDC_MOVIE_LIST, IDC_STATUS_LINE1, IDC_STATUS_LINE2, IDC_PROGRESS, IDC_OUTPUT_FOLDER}) {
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

bool CReeloutDlg::JobActive() const {
  return deferred_ || (jobThread_ && jobThread_->Running());
}

void CReeloutDlg::OnStart() {
  if (!jobThread_ || deferred_ || closing_) return;
  MovieSelection selection = list_.Selection();
  if (!AskBeforeOverwriting(selection)) return;
  EnableWindow(Item(IDC_START), FALSE);
  if (jobThread_->Running()) {
    // The aborted worker has not yet seen its flag; the state it works on exists once.
    deferred_ = selection;
    SetTimer(dialog_, kDeferTimer, kDeferPollMs, nullptr);
    return;
  }
  Begin(selection);
}

bool CReeloutDlg::AskBeforeOverwriting(MovieSelection& selection) {
  const ExistingOutputs existing = FindExistingOutputs(outputFolder_, names_, selection);
  if (existing.files.empty()) return true;
  switch (reelout::AskBeforeOverwriting(resources_, dialog_, existing.files)) {
    case OverwriteAnswer::kReplace:
      return true;
    case OverwriteAnswer::kSkip:
      for (int i : existing.movies) selection[i] = 0;
      return true;
    default:
      return false;
  }
}

void CReeloutDlg::Begin(const MovieSelection& selection) {
  std::error_code error;
  std::filesystem::create_directories(outputFolder_, error);
  if (!std::filesystem::is_directory(outputFolder_, error)) {
    ShowMessageBox(dialog_, FormatText(resources_.Text(IDS_FOLDER_UNUSABLE), outputFolder_), true);
    EnableWindow(Item(IDC_START), TRUE);
    return;
  }
  jobFolder_ = outputFolder_;
  jobMarked_ = static_cast<int>(std::count(selection.begin(), selection.end(), 1));
  jobAborted_ = jobStoppedMovie_ = outcomeShown_ = false;
  progress_.Reset();
  engine_->SetOutputDirectory(jobFolder_);
  engine_->SetDrive(*drives_.Current());
  jobReported_ = false;
  KillTimer(dialog_, kDriveTimer);  // a drive dialog waiting for the last job is not wanted now
  // A worker that cannot be started must not leave the button disabled for good.
  if (!jobThread_->Start(JobRequest{selection, jobFolder_, &names_, jobs_}))
    EnableWindow(Item(IDC_START), TRUE);
}

void CReeloutDlg::OnAbort() {
  if (JobActive()) jobAborted_ = true;
  if (jobThread_) jobThread_->RequestAbort();
  // From the flag on, the worker reports at most the record it stops at: what it reported
  // before is shown now.
  ShowJobUpdate();
  deferred_.reset();
  KillTimer(dialog_, kDeferTimer);
  if (!closing_) EnableWindow(Item(IDC_START), TRUE);
}

void CReeloutDlg::EnableStart() {
  jobReported_ = true;
  // A held start keeps the button down until its own worker enables it.
  if (deferred_ || closing_) return;
  EnableWindow(Item(IDC_START), TRUE);
  taskbar_.Clear();
}

void CReeloutDlg::OnSelectDrive() {
  // A worker that has reported the job's end is only returning: the user sees no job, so the
  // dialog opens once it has ended. Waiting here could meet a worker held by the last box.
  if (jobReported_ && !deferred_ && jobThread_ && jobThread_->Running()) {
    SetTimer(dialog_, kDriveTimer, kDeferPollMs, nullptr);
    return;
  }
  // The dialog closes the device the worker reads from.
  if (JobActive()) {
    ShowMessageBox(dialog_, resources_.Text(IDS_DRIVE_BUSY), true);
    return;
  }
  {
    CDriveSelectDlg select(resources_, drives_, drives_.CurrentImage());
    select.Run(dialog_);
  }
  if (engine_) engine_->SetDrive(*drives_.Current());
}

void CReeloutDlg::OnOutputFolder() {
  const auto chosen = ChooseFolder(dialog_, resources_.Text(IDS_OUTPUT_TITLE), outputFolder_);
  if (chosen) SetOutputFolder(*chosen);
}

void CReeloutDlg::SetOutputFolder(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  outputFolder_ = (error ? folder : absolute).lexically_normal();
  SetDlgItemTextW(dialog_, IDC_OUTPUT_FOLDER,
                  FormatText(resources_.Text(IDS_OUTPUT_LINE), outputFolder_).c_str());
}

void CReeloutDlg::ShowJobMessage(const std::string& text, MessageKind kind) {
  // What this window saw of the job: the engine's own state belongs to the worker.
  const bool sawIncomplete = jobAborted_ || jobStoppedMovie_;
  const JobOutcome outcome = FinalOutcome(text, !sawIncomplete, jobMarked_);
  if (outcome == JobOutcome::kNotFinal) {
    // Every error of a running job leaves a movie short of its end.
    if (kind == MessageKind::kError) jobStoppedMovie_ = true;
    ShowMessageBox(dialog_, Widen(text), kind == MessageKind::kError);
    return;
  }
  if (outcome == JobOutcome::kComplete) progress_.Complete(jobMarked_);
  // From here the job has nothing left to stop, also once the box is gone and the worker ends.
  outcomeShown_ = true;
  const bool explainStop = outcome == JobOutcome::kIncomplete && jobAborted_;
  if (ShowOutcomeBox(resources_, dialog_, Widen(text), outcome, explainStop)) {
    ShellExecuteW(dialog_, L"open", jobFolder_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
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

bool CReeloutDlg::MayClose() {
  // A job that has come to its last box has nothing left to stop.
  if (closeAllowed_ || outcomeShown_ || !JobActive()) return true;
  closeAsked_ = true;
  const int answer = MessageBoxW(dialog_, resources_.Text(IDS_QUIT_DURING_JOB).c_str(),
                                 ProgramTitle().c_str(), MB_YESNO | MB_ICONQUESTION);
  closeAsked_ = false;
  closeAllowed_ = answer == IDYES;
  return closeAllowed_;
}

void CReeloutDlg::OnClose() {
  // A second close while the question is up is that question.
  if (closeAsked_ || !MayClose()) return;
  OwnedSearch search{dialog_};
  EnumThreadWindows(GetCurrentThreadId(), CancelOwned, reinterpret_cast<LPARAM>(&search));
  if (search.found) {
    // A box over this window may be one the worker waits for: answer it, then close.
    PostMessageW(dialog_, WM_CLOSE, 0, 0);
    return;
  }
  if (!JobActive()) {
    EndDialog(dialog_, IDCANCEL);
    return;
  }
  if (closing_) return;
  closing_ = true;
  deferred_.reset();
  KillTimer(dialog_, kDeferTimer);
  jobThread_->RequestAbort();
  SetTimer(dialog_, kCloseTimer, kClosePollMs, nullptr);
}

void CReeloutDlg::OnDestroy() {
  deferred_.reset();
  // Closing let the worker end first; it is joined here before the drive goes.
  jobThread_.reset();
  engine_.reset();
  drives_.Release();
}

}  // namespace reelout
