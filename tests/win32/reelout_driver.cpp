// Drives Reelout.exe as a user would, from beside it in the same Wine prefix or Windows
// session, and checks what its windows show.
//
//   reelout_driver MODE PROGRAM SHORT_IMAGE LONG_IMAGE OUTPUT_FOLDER
//
// MODE: "ja" or "en" (the interface and names the locale calls for: the whole walk), "fallback"
// (an English locale without Reelout.ENG: Japanese interface, English names), "lacking" (a
// Reelout.ENG with only the main dialog), or "screenshots-ja" / "screenshots-en" (BMPs of the
// three dialogs into OUTPUT_FOLDER). SHORT_IMAGE holds movies 1 and 2, LONG_IMAGE
// movie 3 with enough frames to abort it half-way.

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "engine/catalogue.h"
#include "tests/win32/remote_window.h"
#include "ui/win32/resource_ids.h"

namespace reelout::test {

namespace {

struct Texts {
  std::wstring prompt;
  std::wstring aboutCaption;
  std::wstring driveBusy;
  const MovieNames* names;
  bool japaneseMenus;
};

const Texts kJapanese{L"使用するドライブを選択してください", L"Reeloutのﾊﾞｰｼﾞｮﾝ情報",
                      L"変換中はドライブを変更できません。", &movieNamesJapanese, true};
const Texts kEnglish{L"Select the drive to use", L"About Reelout",
                     L"The drive cannot be changed while movies are being extracted.",
                     &movieNamesEnglish, false};
const std::wstring kMainCaption = L"Reelout v2.11";
const std::wstring kBoxCaption = L"Reelout";
const std::wstring kMark = L"★";
const std::wstring kNoDrive = L"C/DVD-ROM is not available.";
constexpr DWORD kSettleMs = 300;

std::wstring Widen(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

std::wstring RowText(const MovieNames& names, int row) {
  wchar_t number[8];
  std::swprintf(number, 8, L"%02d : ", row + 1);
  return number + Widen(MovieName(names, row));
}

void Launch(const std::wstring& program, const std::wstring& folder) {
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  Check(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.c_str(), &startup, &started) != 0,
        L"Reelout.exe does not start");
  SetProgram(started);
  WaitForInputIdle(started.hProcess, 10000);
}

HWND WaitForDialog(int controlId, const std::wstring* caption, const std::wstring& what) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindDialog(controlId, caption)) != nullptr; }, what);
  return found;
}

HWND WaitForBox(const std::wstring& text) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        box = FindDialog(0xFFFF, &kBoxCaption);
        return box && Text(GetDlgItem(box, 0xFFFF)) == text;
      },
      L"message box \"" + text + L"\"");
  return box;
}

void CloseBox(HWND box) {
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }, L"box closed");
}

// The drive dialog first, with the placeholder row; the image path typed into its field and
// confirmed with Enter.
HWND ChooseImageAtStart(const Texts& texts, const std::wstring& image) {
  HWND drive = WaitForDialog(IDC_DRIVE_LIST, nullptr, L"drive selection dialog");
  Check(FindDialog(IDC_MOVIE_LIST) == nullptr, L"the main dialog shows before the drive dialog");
  Check((GetWindowLongW(drive, GWL_STYLE) & WS_CAPTION) != WS_CAPTION,
        L"the drive dialog has a title bar");
  const auto statics = StaticTexts(drive);
  Check(!statics.empty() && statics.front() == texts.prompt, L"drive dialog prompt");
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  Check(SendMessageW(field, CB_GETCOUNT, 0, 0) == 1 && Text(field) == kNoDrive,
        L"the drive list holds the placeholder row, selected");
  Activate(drive);
  TypeText(image);
  WaitUntil([&] { return Text(field) == image; }, L"typed path in the drive field");
  PressKey(VK_RETURN);
  HWND main = WaitForDialog(IDC_MOVIE_LIST, &kMainCaption, L"main dialog");
  WaitUntil([drive] { return !IsWindow(drive); }, L"drive dialog closed");
  return main;
}

void CheckRows(HWND main, const MovieNames& names) {
  HWND listWindow = GetDlgItem(main, IDC_MOVIE_LIST);
  RemoteList list(listWindow);
  Check(list.Rows() == kMovieCount, L"53 rows");
  for (int row = 0; row < kMovieCount; ++row) {
    Check(list.Cell(row, 0) == RowText(names, row), L"row text " + RowText(names, row));
    Check(list.Cell(row, 1).empty(), L"a row is marked at the start");
  }
  Check(SendMessageW(listWindow, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) == 0xA0,
        L"extended list style");
  Check((GetWindowLongW(listWindow, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT, L"report view");
  // Made before the rows brought the scroll bar, from the width it now takes.
  RECT client{};
  GetClientRect(listWindow, &client);
  const int width = client.right;
  Check(list.ColumnWidth(0) == 3 * width / 4 && list.ColumnWidth(1) == width / 4, L"column widths");
}

int MarkedRows(HWND main) {
  RemoteList list(GetDlgItem(main, IDC_MOVIE_LIST));
  int marked = 0;
  for (int row = 0; row < kMovieCount; ++row) {
    const std::wstring mark = list.Cell(row, 1);
    Check(mark.empty() || mark == kMark, L"a mark other than the mark string");
    marked += mark == kMark;
  }
  return marked;
}

std::wstring MarkOf(HWND main, int row) {
  return RemoteList(GetDlgItem(main, IDC_MOVIE_LIST)).Cell(row, 1);
}

void DoubleClickRow(HWND main, int row) {
  RECT rect = RemoteList(GetDlgItem(main, IDC_MOVIE_LIST)).RowOnScreen(row);
  const std::wstring before = MarkOf(main, row);
  DoubleClick({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  WaitUntil([&] { return MarkOf(main, row) != before; }, L"double-click changes the mark", 3000);
}

void CheckMarks(HWND main) {
  Activate(main);
  DoubleClickRow(main, 1);
  Check(MarkOf(main, 1) == kMark && MarkedRows(main) == 1, L"double-click marks its row");
  DoubleClickRow(main, 1);
  Check(MarkedRows(main) == 0, L"double-click clears a marked row");
  PressKey('A', true);
  WaitUntil([&] { return MarkedRows(main) == kMovieCount; }, L"Ctrl+A marks all", 3000);
  PressKey('X');
  Sleep(kSettleMs);
  Check(MarkedRows(main) == kMovieCount, L"X without Ctrl changes marks");
  PressKey('X', true);
  WaitUntil([&] { return MarkedRows(main) == 0; }, L"Ctrl+X clears all", 3000);
  PressKey('A');
  Sleep(kSettleMs);
  Check(MarkedRows(main) == 0, L"A without Ctrl changes marks");
}

void CheckEscape(HWND main) {
  Activate(main);
  PressKey(VK_ESCAPE);
  Sleep(kSettleMs);
  Check(IsWindow(main) && IsWindowVisible(main), L"Esc closed the main dialog");
}

void CloseAbout(const Texts& texts, const std::wstring& how) {
  HWND about = WaitForDialog(IDOK, &texts.aboutCaption, L"About box from " + how);
  bool version = false;
  for (const auto& text : StaticTexts(about)) version |= text == L"Reelout Version 2.11";
  Check(version, L"About box version text");
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  WaitUntil([about] { return !IsWindow(about); }, L"About box closed");
}

// Keys sent before a menu tracks them are lost on a busy machine: wait for its popup window.
void WaitForPopupMenu(const std::wstring& what) {
  WaitUntil(
      [] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
      },
      what);
}

// Help > About and the system menu's item, with the keys a user presses.
void CheckAbout(HWND main, const Texts& texts) {
  Activate(main);
  PressKey('H', false, true);
  WaitForPopupMenu(L"the Help menu open");
  PressKey('A');
  CloseAbout(texts, L"the Help menu");
  Activate(main);
  // The item is the system menu's last; Wine's own item there has the same mnemonic.
  PressKey(VK_SPACE, false, true);
  WaitForPopupMenu(L"the system menu open");
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  CloseAbout(texts, L"the system menu");
}

int FramesShown(HWND main) {
  unsigned done = 0, total = 0;
  const std::wstring text = Text(GetDlgItem(main, IDC_STATUS_LINE2));
  return std::swscanf(text.c_str(), L"frames: %u/%u", &done, &total) == 2 ? static_cast<int>(done)
                                                                          : -1;
}

HWND Button(HWND main, int id) {
  return GetDlgItem(main, id);
}

// Movies 1 and 2 of the short image, marked by double-click, to their end.
void RunWholeJob(HWND main, const Texts& texts) {
  DoubleClickRow(main, 0);
  DoubleClickRow(main, 1);
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitUntil([&] { return !IsWindowEnabled(Button(main, IDC_START)); }, L"start disables", 3000);
  HWND done = WaitForBox(L"Done!");
  Check(!IsWindowEnabled(main), L"the main dialog is disabled behind the worker's box");
  const std::wstring line1 = Text(GetDlgItem(main, IDC_STATUS_LINE1));
  Check(line1 == L"Extracting... 02: " + Widen(MovieName(*texts.names, 1)),
        L"status line 1: " + line1);
  Check(Text(GetDlgItem(main, IDC_STATUS_LINE2)).rfind(L"frames: ", 0) == 0, L"status line 2");
  Check(IsWindowEnabled(Button(main, IDC_START)), L"start enabled at the end");
  CloseBox(done);
  Check(IsWindowEnabled(main), L"main dialog enabled after the box");
}

// The system's file dialog, opened by the button beside the drive field, names the image.
void BrowseForImage(HWND drive, const std::wstring& image) {
  constexpr int kFileNameField = 0x47C;
  PostMessageW(GetDlgItem(drive, IDC_BROWSE), BM_CLICK, 0, 0);
  HWND chooser = WaitForDialog(kFileNameField, nullptr, L"file dialog");
  SendMessageW(GetDlgItem(chooser, kFileNameField), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(image.c_str()));
  PostMessageW(chooser, WM_COMMAND, IDOK, 0);
  WaitUntil([chooser] { return !IsWindow(chooser); }, L"file dialog closed");
  WaitUntil([&] { return Text(GetDlgItem(drive, IDC_DRIVE_LIST)) == image; },
            L"the browsed path in the drive field");
}

void ChooseImageFromMenu(HWND main, const std::wstring& current, const std::wstring& image) {
  PostMessageW(main, WM_COMMAND, ID_SELECT_DRIVE, 0);
  HWND drive = WaitForDialog(IDC_DRIVE_LIST, nullptr, L"drive dialog from the menu");
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  Check(Text(field) == current, L"the drive field shows the image in use");
  BrowseForImage(drive, image);
  PostMessageW(GetDlgItem(drive, IDC_SELECT), BM_CLICK, 0, 0);
  WaitUntil([drive] { return !IsWindow(drive); }, L"drive dialog closed");
}

void WaitForFrames(HWND main, int frames) {
  WaitUntil([&] { return FramesShown(main) >= frames; }, L"the job runs", 20000);
}

// Movie 3 of the long image: the drive dialog refused, an abort half-way, a start held until
// the aborted worker has ended, and closing while that job runs.
void RunAbortAndClose(HWND main, const Texts& texts, const std::wstring& shortImage,
                      const std::wstring& longImage) {
  ChooseImageFromMenu(main, shortImage, longImage);
  Activate(main);
  PressKey('X', true);
  DoubleClickRow(main, 2);
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitForFrames(main, 3);

  PostMessageW(main, WM_COMMAND, ID_SELECT_DRIVE, 0);
  CloseBox(WaitForBox(texts.driveBusy));
  Check(FindDialog(IDC_DRIVE_LIST) == nullptr, L"the drive dialog opened during a job");

  // The click returns with the flag set: the worker shows at most the next record's count,
  // at which it stops.
  SendMessageW(Button(main, IDC_ABORT), BM_CLICK, 0, 0);
  const int atAbort = FramesShown(main);
  Check(IsWindowEnabled(Button(main, IDC_START)), L"abort enables start at once");
  // Pressed again at once: held until the aborted worker has ended.
  SendMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  // The aborted movie is not whole: the job says so.
  HWND done = WaitForBox(L"Incomplete: 03.");
  const int after = FramesShown(main);
  Check(after >= atAbort && after <= atAbort + 1, L"abort stops within a record");
  Check(!IsWindowEnabled(Button(main, IDC_START)), L"a held start keeps start disabled");
  const ULONGLONG heldStart = GetTickCount64();
  CloseBox(done);
  // The held job runs the whole movie.
  CloseBox(WaitForBox(L"Done!"));
  std::fwprintf(stdout, L"the whole long movie took %llu ms\n", GetTickCount64() - heldStart);
  Check(Text(GetDlgItem(main, IDC_STATUS_LINE2)) == L"frames: 1500/1500", L"the held job's end");

  SendMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitForFrames(main, 3);
  Check(!IsWindowEnabled(Button(main, IDC_START)), L"the job ended before the close");
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(Program().hProcess, 10000) == WAIT_OBJECT_0,
        L"closing during a job ends the program");
  DWORD code = 1;
  GetExitCodeProcess(Program().hProcess, &code);
  Check(code == 0, L"exit code after closing during a job");
}

// Every resource of the table in both modules, and the program's version resource.
void CheckResources(const std::wstring& program) {
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
  for (const std::wstring& path : {program, folder + L"Reelout.ENG"}) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Check(module != nullptr, L"cannot load " + path);
    for (int dialog : {IDD_ABOUTBOX, IDD_REELOUT_DIALOG, IDD_DRIVE_SELECT}) {
      Check(FindResourceW(module, MAKEINTRESOURCEW(dialog), MAKEINTRESOURCEW(5)) != nullptr,
            L"dialog missing in " + path);
    }
    Check(FindResourceW(module, MAKEINTRESOURCEW(IDR_MENU), MAKEINTRESOURCEW(4)) != nullptr,
          L"menu missing in " + path);
    wchar_t text[128] = {};
    Check(LoadStringW(module, IDS_ABOUTBOX, text, 128) > 0, L"string 101 missing in " + path);
    Check(LoadStringW(module, IDS_MARK, text, 128) > 0 && text == kMark, L"mark in " + path);
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14));
    Check(group != nullptr, L"icon group missing in " + path);
    const auto* header = static_cast<const WORD*>(LockResource(LoadResource(module, group)));
    // Four images: 32 and 16 pixels, each in 256 and in 16 colours.
    Check(header && header[2] == 4, L"icon group of four images in " + path);
    for (int size : {32, 16}) {
      HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, size, size, 0);
      Check(icon != nullptr, L"the icon of " + std::to_wstring(size) + L" pixels in " + path);
      DestroyIcon(static_cast<HICON>(icon));
    }
    FreeLibrary(module);
  }
  DWORD ignored = 0;
  std::vector<BYTE> version(GetFileVersionInfoSizeW(program.c_str(), &ignored));
  Check(!version.empty() && GetFileVersionInfoW(program.c_str(), 0,
                                                static_cast<DWORD>(version.size()), version.data()),
        L"version resource");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  VerQueryValueW(version.data(), L"\\", reinterpret_cast<void**>(&fixed), &size);
  Check(fixed && fixed->dwFileVersionMS == 0x10000 && fixed->dwFileVersionLS == 1 &&
            fixed->dwProductVersionMS == 0x10000 && fixed->dwProductVersionLS == 1 &&
            fixed->dwFileFlagsMask == 0x3F && fixed->dwFileFlags == 0 &&
            fixed->dwFileOS == VOS__WINDOWS32 && fixed->dwFileType == VFT_APP,
        L"fixed version information");
  const WORD* translation = nullptr;
  VerQueryValueW(version.data(), L"\\VarFileInfo\\Translation",
                 reinterpret_cast<void**>(const_cast<WORD**>(&translation)), &size);
  Check(translation && size == 4 && translation[0] == 0x0411 && translation[1] == 0x04B0,
        L"version translation");
  const std::pair<const wchar_t*, const wchar_t*> values[] = {
      {L"FileDescription", L"reelout"},
      {L"FileVersion", L"2.11"},
      {L"InternalName", L"reelout"},
      {L"OriginalFilename", L"reelout.exe"},
      {L"ProductName", L"reelout ｱﾌﾟﾘｹｰｼｮﾝ"},
      {L"ProductVersion", L"2.11"},
      {L"Comments", L""},
      {L"CompanyName", L""},
      {L"LegalTrademarks", L""},
      {L"PrivateBuild", L""},
      {L"SpecialBuild", L""}};
  for (const auto& [key, expected] : values) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\041104B0\\") + key;
    wchar_t* value = nullptr;
    size = 0;
    const bool found =
        VerQueryValueW(version.data(), query.c_str(), reinterpret_cast<void**>(&value), &size);
    Check(found && std::wstring(value ? value : L"") == expected, L"version value " + query);
  }
}

void RunWalk(const Texts& texts, const std::wstring& program, const std::wstring& shortImage,
             const std::wstring& longImage, const std::wstring& folder) {
  CheckResources(program);
  Launch(program, folder);
  HWND main = ChooseImageAtStart(texts, shortImage);
  CheckRows(main, *texts.names);
  CheckMarks(main);
  CheckEscape(main);
  CheckAbout(main, texts);
  RunWholeJob(main, texts);
  RunAbortAndClose(main, texts, shortImage, longImage);
}

void RunFallback(const std::wstring& program, const std::wstring& image,
                 const std::wstring& folder) {
  Launch(program, folder);
  HWND main = ChooseImageAtStart(kJapanese, image);
  CheckRows(main, movieNamesEnglish);
  // Closed while the worker waits behind its "Done!" box: the box is answered, the worker
  // ends, the program ends.
  Activate(main);
  DoubleClickRow(main, 0);
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitForBox(L"Done!");
  PostMessageW(main, WM_COMMAND, ID_APP_EXIT, 0);
  Check(WaitForSingleObject(Program().hProcess, 10000) == WAIT_OBJECT_0,
        L"File > Exit over the worker's box");
  DWORD code = 1;
  GetExitCodeProcess(Program().hProcess, &code);
  Check(code == 0, L"exit code after File > Exit");
}

// A language file with only the main dialog and its menu: no drive dialog (the system's
// backend, without a drive), no About box, no icon, no strings.
void RunLacking(const std::wstring& program, const std::wstring& folder) {
  Launch(program, folder);
  HWND main = WaitForDialog(IDC_MOVIE_LIST, &kMainCaption, L"main dialog");
  Check(FindDialog(IDC_DRIVE_LIST) == nullptr, L"a drive dialog without its template");
  CheckRows(main, movieNamesEnglish);
  PostMessageW(main, WM_COMMAND, ID_APP_ABOUT, 0);
  Sleep(kSettleMs);
  Check(FindDialog(IDOK) == nullptr && IsWindowEnabled(main), L"an About box without its template");
  // No drive was chosen: the job's disc check stops it with its message.
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindDialog(0xFFFF, &kBoxCaption)) != nullptr; }, L"disc check");
  const std::wstring message = Text(GetDlgItem(box, 0xFFFF));
  Check(message == L"DVD isn't inserted." || message == L"It's not FFX disc.",
        L"disc check message: " + message);
  CloseBox(box);
  WaitUntil([&] { return IsWindowEnabled(Button(main, IDC_START)); }, L"start enabled again");
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(Program().hProcess, 10000) == WAIT_OBJECT_0, L"close");
}

void RunScreenshots(const std::wstring& program, const std::wstring& image,
                    const std::wstring& folder, const std::wstring& prefix) {
  const MovieNames* names = prefix == L"ja" ? &movieNamesJapanese : &movieNamesEnglish;
  Launch(program, folder);
  HWND drive = WaitForDialog(IDC_DRIVE_LIST, nullptr, L"drive selection dialog");
  Sleep(kSettleMs);
  SaveScreenshot(drive, folder + L"\\" + prefix + L"-drive.bmp");
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(image.c_str()));
  PostMessageW(GetDlgItem(drive, IDC_SELECT), BM_CLICK, 0, 0);
  HWND main = WaitForDialog(IDC_MOVIE_LIST, &kMainCaption, L"main dialog");
  Activate(main);
  DoubleClickRow(main, 0);
  DoubleClickRow(main, 2);
  const std::wstring line1 = L"Extracting... 03: " + Widen(MovieName(*names, 2));
  SendMessageW(GetDlgItem(main, IDC_STATUS_LINE1), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(line1.c_str()));
  SendMessageW(GetDlgItem(main, IDC_STATUS_LINE2), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(L"frames: 120/480"));
  Sleep(kSettleMs);
  SaveScreenshot(main, folder + L"\\" + prefix + L"-main.bmp");
  PostMessageW(main, WM_COMMAND, ID_APP_ABOUT, 0);
  HWND about = WaitForDialog(IDOK, nullptr, L"About box");
  Sleep(kSettleMs);
  SaveScreenshot(about, folder + L"\\" + prefix + L"-about.bmp");
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  WaitUntil([about] { return !IsWindow(about); }, L"About box closed");
  PostMessageW(main, WM_CLOSE, 0, 0);
  Check(WaitForSingleObject(Program().hProcess, 10000) == WAIT_OBJECT_0, L"close");
}

}  // namespace

}  // namespace reelout::test

int wmain(int argc, wchar_t** argv) {
  using namespace reelout::test;
  if (argc != 6) {
    std::fwprintf(stderr,
                  L"usage: reelout_driver ja|en|fallback|screenshots PROGRAM "
                  L"SHORT_IMAGE LONG_IMAGE OUTPUT_FOLDER\n");
    return 2;
  }
  const std::wstring mode = argv[1];
  if (mode == L"ja" || mode == L"en") {
    RunWalk(mode == L"ja" ? kJapanese : kEnglish, argv[2], argv[3], argv[4], argv[5]);
  } else if (mode == L"fallback") {
    RunFallback(argv[2], argv[3], argv[5]);
  } else if (mode == L"lacking") {
    RunLacking(argv[2], argv[5]);
  } else if (mode.rfind(L"screenshots-", 0) == 0) {
    RunScreenshots(argv[2], argv[3], argv[5], mode.substr(12));
  } else {
    Fail(L"unknown mode " + mode);
  }
  std::fwprintf(stdout, L"%ls: passed\n", mode.c_str());
  return 0;
}
