// Drives Reelout.exe as a user would, from beside it in the same Wine prefix or Windows
// session, and checks what its windows show.
//
//   reelout_driver MODE PROGRAM SHORT_IMAGE LONG_IMAGE OUTPUT_FOLDER
//
// MODE: "ja" or "en" (the interface and names the locale calls for: the whole walk), "fallback"
// (an English locale without Reelout.ENG: Japanese interface, English names), "lacking" (a
// Reelout.ENG with only the main dialog), or "screenshots-ja" / "screenshots-en" (BMPs of the
// three dialogs into OUTPUT_FOLDER). SHORT_IMAGE holds movies 1 and 2, LONG_IMAGE movies 3
// and 4 with enough frames to abort the job half-way through movie 3.

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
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
  // The dialogs' font, as the templates name it.
  const wchar_t* fontFace;
  int fontPoints;
  std::wstring outputLine;    // before the folder
  std::wstring outputTitle;   // the folder chooser's caption
  std::wstring openFolder;    // the last box's button
  std::wstring stoppedFiles;  // the last box of an aborted job
  std::wstring existingLead;  // the question before overwriting
  std::wstring skipMovies;
  std::wstring quitQuestion;
  std::wstring sourceUnusable;  // before the path
  std::wstring noDisc;
  std::wstring otherDisc;  // of a disc whose volume identifier is OTHER_GAME
  std::wstring notImage;   // of a file that holds no disc image
  // The Edit menu's items, in the order of MarkCommand.
  std::wstring editItems[3];
  // The file choice's menu items under Settings and its lines, in the order of FileChoice.
  std::wstring filesItems[3];
  std::wstring filesLines[3];
  // Settings' movies at once and eject items.
  std::wstring settingsItems[2];
};

const Texts kJapanese{
    L"使用するドライブを選択してください",
    L"Reeloutのﾊﾞｰｼﾞｮﾝ情報",
    L"変換中はドライブを変更できません。",
    &movieNamesJapanese,
    true,
    L"ＭＳ Ｐゴシック",
    9,
    L"出力先: ",
    L"出力先フォルダ",
    L"出力先フォルダを開く",
    L"挙げた動画のファイルには、止まったところまでのフレームだけが入っています。",
    L"出力先フォルダに次のファイルが既にあります。置き換えますか?",
    L"それらの動画を飛ばす",
    L"変換を中止して終了しますか?",
    L"ディスクイメージまたはドライブを開けません:\n",
    L"ディスクが入っていないか、読み取れません。",
    L"このゲームのディスクではありません (ボリューム名: \"OTHER_GAME\")。",
    L"ディスクイメージではありません (ISO 9660 のボリュームがありません)。",
    {L"すべてに印をつける(&A)\tCtrl+A", L"印をすべて外す(&C)\tCtrl+X", L"印を反転する(&I)\tCtrl+I"},
    {L"MPEG-2 と WAV ファイル", L"Matroska (.mkv)", L"両方"},
    {L"ファイル: MPEG-2 と WAV", L"ファイル: Matroska (.mkv)",
     L"ファイル: MPEG-2 と WAV、Matroska (.mkv)"},
    {L"同時に変換する動画の数...", L"変換後にディスクを取り出す"}};
const Texts kEnglish{
    L"Select the drive to use",
    L"About Reelout",
    L"The drive cannot be changed while movies are being extracted.",
    &movieNamesEnglish,
    false,
    L"MS Shell Dlg",
    8,
    L"Output: ",
    L"Output folder",
    L"Open output folder",
    L"The files of the movies listed hold only the frames up to where they stopped.",
    L"The output folder already holds these files. Replace them?",
    L"Skip those movies",
    L"Stop the extraction and quit?",
    L"Cannot open the disc image or drive:\n",
    L"There is no disc in the drive, or it cannot be read.",
    L"This is not the game's disc (volume identifier: \"OTHER_GAME\").",
    L"This is not a disc image (it holds no ISO 9660 volume).",
    {L"Mark &all\tCtrl+A", L"&Clear marks\tCtrl+X", L"&Invert marks\tCtrl+I"},
    {L"MPEG-2 and WAV files", L"Matroska (.mkv)", L"Both"},
    {L"Files: MPEG-2 and WAV", L"Files: Matroska (.mkv)",
     L"Files: MPEG-2 and WAV, Matroska (.mkv)"},
    {L"Movies at once...", L"Eject the disc when done"}};
const std::wstring kMainCaption = L"Reelout v2.11";
const std::wstring kBoxCaption = L"Reelout";
const std::wstring kMark = L"★";
const std::wstring kNoDrive = L"C/DVD-ROM is not available.";
constexpr DWORD kSettleMs = 300;
// Each of the two movies of the long image: enough that a job of them outlasts the steps a
// test takes while it runs.
constexpr unsigned kLongFrames = 10000;
// How long a job of the long image's two movies may take on a slow machine.
constexpr DWORD kLongJobMs = 60000;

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

// The settings the program remembers, in the registry of the prefix or session it runs in.
constexpr wchar_t kSettingsKey[] = L"Software\\Reelout";

void ForgetSettings() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
}

std::wstring RememberedSetting(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  DWORD bytes = sizeof value;
  const LSTATUS read =
      RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, value, &bytes);
  return read == ERROR_SUCCESS ? value : L"(none)";
}

void RememberSetting(const wchar_t* name, const std::wstring& value) {
  HKEY key = nullptr;
  Check(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS,
        L"cannot write the remembered settings");
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// arguments: the command line after the program's name.
void Launch(const std::wstring& program, const std::wstring& folder,
            const std::wstring& arguments = L"") {
  std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" ") + arguments;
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

bool HoldsText(HWND box, const std::wstring& text) {
  for (const std::wstring& shown : StaticTexts(box)) {
    if (shown == text) return true;
  }
  return false;
}

// A message box or a task box of the program's that shows text.
HWND WaitForBox(const std::wstring& text, DWORD timeoutMs = 10000) {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        box = FindDialogWhere(
            [&](HWND window) { return Text(window) == kBoxCaption && HoldsText(window, text); });
        return box != nullptr;
      },
      L"message box \"" + text + L"\"", timeoutMs);
  return box;
}

void PressButton(HWND box, int id) {
  PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(id), 0);
  WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }, L"box closed");
}

void CloseBox(HWND box) {
  PressButton(box, IDOK);
}

// Enter, as the user presses it in the box: its default button's answer.
void PressEnter(HWND box) {
  Activate(box);
  PressKey(VK_RETURN);
  WaitUntil([box] { return !IsWindow(box) || !IsWindowVisible(box); }, L"Enter closes the box");
}

// The job's last box: a warning but after a complete job, the folder offered but when nothing
// was marked, and after an abort what the stopped files hold.
struct Outcome {
  std::wstring text;
  bool warning;
  bool offersFolder;
  bool explainsStop;
};

void CloseOutcome(const Texts& texts, const Outcome& expected, DWORD timeoutMs = 10000) {
  HWND box = WaitForBox(expected.text, timeoutMs);
  Check(ShowsIcon(box) == expected.warning, L"the icon of the box \"" + expected.text + L"\"");
  HWND open = GetDlgItem(box, IDC_OPEN_FOLDER);
  Check((open != nullptr) == expected.offersFolder && (!open || Text(open) == texts.openFolder),
        L"the open-folder button of \"" + expected.text + L"\"");
  Check(HoldsText(box, texts.stoppedFiles) == expected.explainsStop,
        L"what the stopped files hold, in \"" + expected.text + L"\"");
  CloseBox(box);
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The middle of window over the middle of around, as far as the screen's work area lets it,
// give or take a pixel of rounding.
void CheckCentred(HWND window, const RECT& around, const std::wstring& what) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const RECT work = WorkArea();
  const auto expected = [](LONG low, LONG high, LONG size, LONG workLow, LONG workHigh) {
    return std::max(workLow, std::min((low + high - size) / 2, workHigh - size));
  };
  const LONG x = expected(around.left, around.right, rect.right - rect.left, work.left, work.right);
  const LONG y = expected(around.top, around.bottom, rect.bottom - rect.top, work.top, work.bottom);
  Check(std::abs(rect.left - x) <= 1 && std::abs(rect.top - y) <= 1, what);
}

// The drive dialog first, in the middle of the screen, with the placeholder row; the image path
// typed into its field, or there from the command line, and confirmed with Enter.
HWND ChooseImageAtStart(const Texts& texts, const std::wstring& image, bool typed) {
  HWND drive = WaitForDialog(IDC_DRIVE_LIST, nullptr, L"drive selection dialog");
  Check(FindDialog(IDC_MOVIE_LIST) == nullptr, L"the main dialog shows before the drive dialog");
  Check((GetWindowLongW(drive, GWL_STYLE) & WS_CAPTION) != WS_CAPTION,
        L"the drive dialog has a title bar");
  CheckCentred(drive, WorkArea(), L"the first drive dialog in the middle of the screen");
  const auto statics = StaticTexts(drive);
  Check(!statics.empty() && statics.front() == texts.prompt, L"drive dialog prompt");
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  Check(SendMessageW(field, CB_GETCOUNT, 0, 0) == 1, L"the drive list holds the placeholder row");
  Activate(drive);
  if (typed) {
    Check(Text(field) == kNoDrive, L"the placeholder row selected");
    TypeText(image);
  }
  WaitUntil([&] { return Text(field) == image; }, L"the image path in the drive field");
  PressKey(VK_RETURN);
  HWND main = WaitForDialog(IDC_MOVIE_LIST, &kMainCaption, L"main dialog");
  WaitUntil([drive] { return !IsWindow(drive); }, L"drive dialog closed");
  return main;
}

// A file of 1 MiB that holds `start` and zeros after it.
std::wstring MakeFile(const std::wstring& path, const std::string& start) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  Check(file != INVALID_HANDLE_VALUE, L"cannot make " + path);
  DWORD written = 0;
  WriteFile(file, start.data(), static_cast<DWORD>(start.size()), &written, nullptr);
  LARGE_INTEGER size{};
  size.QuadPart = 1 << 20;
  SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);
  return path;
}

// Sector 16 of an image another game's disc would give: its primary volume descriptor.
std::string OtherDiscStart() {
  std::string start(16 * 2048, '\0');
  start += std::string(
               "\x01"
               "CD001"
               "\x01") +
           std::string(33, ' ') + "OTHER_GAME";
  return start;
}

// Sources that are not the game's disc, confirmed with Enter: the dialog says what is wrong and
// stays open.
void CheckRefusedSources(const Texts& texts, HWND drive, const std::wstring& folder) {
  const std::wstring zeros = MakeFile(folder + L"\\zeros.iso", "");
  const std::wstring notes = MakeFile(folder + L"\\notes.txt", "notes\r\n");
  const std::wstring other = MakeFile(folder + L"\\other.iso", OtherDiscStart());
  const std::wstring missing = folder + L"\\missing.iso";
  const std::pair<std::wstring, std::wstring> cases[] = {
      {kNoDrive, texts.noDisc}, {missing, texts.sourceUnusable + missing},
      {other, texts.otherDisc}, {zeros, texts.notImage},
      {notes, texts.notImage},
  };
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  for (const auto& [source, message] : cases) {
    if (source == kNoDrive) {
      SendMessageW(field, CB_SETCURSEL, 0, 0);
    } else {
      SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(source.c_str()));
    }
    Activate(drive);
    PressKey(VK_RETURN);
    CloseBox(WaitForBox(message));
    Check(IsWindow(drive) && IsWindowVisible(drive), L"the drive dialog closed on " + source);
  }
}

// The width text needs in the dialogs' font.
int TextWidth(const Texts& font, const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  HFONT made = CreateFontW(-MulDiv(font.fontPoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0,
                           FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.fontFace);
  HGDIOBJ old = SelectObject(dc, made);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(made);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The width "Extract" needs in the dialog's font, with the margins the header keeps around a
// heading.
int MarkHeadingWidth(const Texts& font) {
  return TextWidth(font, L"Extract") + 6 * GetSystemMetrics(SM_CXEDGE);
}

// font: the texts whose dialogs' font the list has.
void CheckRows(HWND main, const MovieNames& names, const Texts& font) {
  HWND listWindow = GetDlgItem(main, IDC_MOVIE_LIST);
  RemoteList list(listWindow);
  Check(list.Rows() == kMovieCount, L"53 rows");
  for (int row = 0; row < kMovieCount; ++row) {
    Check(list.Cell(row, 0) == RowText(names, row), L"row text " + RowText(names, row));
    Check(list.Cell(row, 1).empty(), L"a row is marked at the start");
  }
  Check(SendMessageW(listWindow, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) == 0x4A0,
        L"extended list style");
  Check((GetWindowLongW(listWindow, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT, L"report view");
  // Made before the rows brought the scroll bar, from the width it now takes: three quarters
  // and a quarter, the mark column wider where its heading needs it and the list wider by as
  // much, so that nothing scrolls sideways.
  RECT client{};
  GetClientRect(listWindow, &client);
  const int width = client.right;
  const int name = list.ColumnWidth(0);
  const int mark = list.ColumnWidth(1);
  const bool quarters = name == 3 * width / 4 && mark == width / 4;
  Check(quarters || name + mark == width, L"column widths");
  Check(mark >= MarkHeadingWidth(font), L"the mark column's heading is clipped");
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
  // Space marks the focused row, the first one at the start, and clears it again.
  PressKey(VK_SPACE);
  WaitUntil([&] { return MarkOf(main, 0) == kMark && MarkedRows(main) == 1; },
            L"Space marks the focused row", 3000);
  PressKey(VK_DOWN);
  PressKey(VK_SPACE);
  WaitUntil([&] { return MarkOf(main, 1) == kMark && MarkedRows(main) == 2; },
            L"Space marks the row the focus moved to", 3000);
  PressKey(VK_SPACE);
  WaitUntil([&] { return MarkOf(main, 1).empty() && MarkedRows(main) == 1; },
            L"Space clears the focused row's mark", 3000);
  PressKey('X', true);
  WaitUntil([&] { return MarkedRows(main) == 0; }, L"Ctrl+X clears all", 3000);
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
  DoubleClickRow(main, 4);
  PressKey('I', true);
  WaitUntil([&] { return MarkedRows(main) == kMovieCount - 1 && MarkOf(main, 4).empty(); },
            L"Ctrl+I inverts the marks", 3000);
  PressKey('X', true);
  WaitUntil([&] { return MarkedRows(main) == 0; }, L"Ctrl+X clears all", 3000);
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

// Edit's items show their keys, and each, picked with the keys a user presses, does as its
// key does: all marked, inverted to none, all marked again, cleared.
void CheckEditMenu(HWND main, const Texts& texts, const std::wstring& module) {
  HMODULE loaded = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMENU menu = loaded ? LoadMenuW(loaded, MAKEINTRESOURCEW(IDR_MENU)) : nullptr;
  HMENU edit = menu ? GetSubMenu(menu, 1) : nullptr;
  Check(edit != nullptr && GetMenuItemCount(edit) == 3, L"the Edit menu's items");
  for (UINT i = 0; i < 3; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(edit, i, text, 64, MF_BYPOSITION);
    Check(GetMenuItemID(edit, static_cast<int>(i)) == ID_MARK_ALL + i && text == texts.editItems[i],
          L"the Edit menu's item: " + std::wstring(text));
  }
  DestroyMenu(menu);
  FreeLibrary(loaded);
  const std::pair<WORD, int> steps[] = {{'A', kMovieCount}, {'I', 0}, {'A', kMovieCount}, {'C', 0}};
  for (const auto& [mnemonic, marked] : steps) {
    Activate(main);
    PressKey('E', false, true);
    WaitForPopupMenu(L"the Edit menu open");
    PressKey(mnemonic);
    WaitUntil([&, marked = marked] { return MarkedRows(main) == marked; },
              L"the Edit menu's item " + std::wstring(1, static_cast<wchar_t>(mnemonic)), 3000);
  }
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

// The frames done that status line 2 shows; -1 until it shows movies of `total` frames each
// (the line still shows the job before until the next movie begins).
int FramesShown(HWND main, unsigned total = kLongFrames) {
  unsigned done = 0, shownTotal = 0;
  const std::wstring text = Text(GetDlgItem(main, IDC_STATUS_LINE2));
  const bool read = std::swscanf(text.c_str(), L"frames: %u/%u", &done, &shownTotal) == 2;
  // Movies extracted at once show the frames of all of them.
  return read && shownTotal > 0 && shownTotal % total == 0 ? static_cast<int>(done) : -1;
}

HWND Button(HWND main, int id) {
  return GetDlgItem(main, id);
}

HWND Progress(HWND main) {
  return GetDlgItem(main, IDC_PROGRESS);
}

// Once the last box is closed, the window tells how the job ended.
void CheckFinish(HWND main, const std::wstring& line1, const std::wstring& bar) {
  Check(Text(GetDlgItem(main, IDC_STATUS_LINE1)) == line1 &&
            Text(GetDlgItem(main, IDC_STATUS_LINE2)).empty(),
        L"the finish in the status lines: " + Text(GetDlgItem(main, IDC_STATUS_LINE1)));
  Check(Text(Progress(main)) == bar, L"the finish on the bar: " + Text(Progress(main)));
  // The job's time and its share in the title go with the job.
  Check(Text(GetDlgItem(main, IDC_JOB_TIME)).empty(),
        L"the time after the job: " + Text(GetDlgItem(main, IDC_JOB_TIME)));
  Check(Text(main).rfind(L"Reelout v", 0) == 0, L"the title after the job: " + Text(main));
}

// During a job, its time is under the bar and its share done in the title ("42% — Reelout").
void CheckJobTime(HWND main) {
  const std::wstring line = Text(GetDlgItem(main, IDC_JOB_TIME));
  Check(line.find(L"0:") != std::wstring::npos, L"the time during a job: " + line);
  const std::wstring title = Text(main);
  Check(title.find(L"% \u2014 Reelout v") != std::wstring::npos && iswdigit(title[0]),
        L"the title during a job: " + title);
}

// Movies 1 and 2 of the short image, marked by double-click, to their end.
void RunWholeJob(HWND main, const Texts& texts) {
  DoubleClickRow(main, 0);
  DoubleClickRow(main, 1);
  // The job may end before a look at the start button: the long image's jobs show it disabled.
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitForBox(L"Done!");
  Check(!IsWindowEnabled(main), L"the main dialog is disabled behind the worker's box");
  const std::wstring line1 = Text(GetDlgItem(main, IDC_STATUS_LINE1));
  Check(line1 == L"Extracting... 02: " + Widen(MovieName(*texts.names, 1)),
        L"status line 1: " + line1);
  Check(Text(GetDlgItem(main, IDC_STATUS_LINE2)).rfind(L"frames: ", 0) == 0, L"status line 2");
  Check(Text(Progress(main)) == L"2/2   100%" &&
            SendMessageW(Progress(main), PBM_GETPOS, 0, 0) ==
                SendMessageW(Progress(main), PBM_GETRANGE, FALSE, 0),
        L"the progress bar of a whole job: " + Text(Progress(main)));
  Check(IsWindowEnabled(Button(main, IDC_START)), L"start enabled at the end");
  CloseOutcome(texts, {L"Done!", false, true, false});
  Check(IsWindowEnabled(main), L"main dialog enabled after the box");
  CheckFinish(main, L"Done!", L"2/2   100%");
}

bool ListsFile(HWND box, const std::wstring& file) {
  for (const std::wstring& text : StaticTexts(box)) {
    if (text.find(file) != std::wstring::npos) return true;
  }
  return false;
}

// Movies 1 and 2 again, their files there now: one question before the job, whose answers are
// no job (Enter's too), a job without those movies and a job that replaces their files.
void RunOverwriteQuestion(HWND main, const Texts& texts) {
  struct Case {
    int button;              // 0: Enter
    const wchar_t* outcome;  // the job's last box; null: no job
  };
  const Case cases[] = {{0, nullptr},
                        {IDCANCEL, nullptr},
                        {IDC_SKIP_MOVIES, L"No movie is marked."},
                        {IDC_REPLACE, L"Done!"}};
  for (const Case& c : cases) {
    PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
    HWND question = WaitForBox(texts.existingLead);
    for (int movie : {0, 1}) {
      Check(ListsFile(question, Widen(MovieName(*texts.names, movie)) + L".m2v"),
            L"the question lists the files of movie " + std::to_wstring(movie + 1));
    }
    Check(Text(GetDlgItem(question, IDC_SKIP_MOVIES)) == texts.skipMovies, L"the skip button");
    if (c.button) {
      PressButton(question, c.button);
    } else {
      PressEnter(question);
    }
    if (!c.outcome) {
      Sleep(kSettleMs);
      Check(IsWindowEnabled(Button(main, IDC_START)) && !FindDialog(0, &kBoxCaption),
            L"a cancelled question starts a job");
      continue;
    }
    const bool done = std::wstring(c.outcome) == L"Done!";
    CloseOutcome(texts, {c.outcome, !done, done, false});
  }
}

// The drive dialog from the menu. The worker of a job that has shown its last box may take a
// moment to end, and until then the menu refuses.
HWND OpenDriveDialog(HWND main, const Texts& texts) {
  HWND drive = nullptr;
  WaitUntil(
      [&] {
        PostMessageW(main, WM_COMMAND, ID_SELECT_DRIVE, 0);
        WaitUntil(
            [&] {
              drive = FindDialog(IDC_DRIVE_LIST);
              return drive || FindDialog(0, &kBoxCaption);
            },
            L"the menu answers");
        if (drive) return true;
        CloseBox(WaitForBox(texts.driveBusy));
        return false;
      },
      L"drive dialog from the menu");
  return drive;
}

// Reopened from the menu over the main window, the dialog shows the image in use; Enter keeps
// it.
void ConfirmShownImage(HWND main, const Texts& texts, const std::wstring& image) {
  HWND drive = OpenDriveDialog(main, texts);
  RECT around{};
  GetWindowRect(main, &around);
  CheckCentred(drive, around, L"the drive dialog from the menu over the main window");
  Check(Text(GetDlgItem(drive, IDC_DRIVE_LIST)) == image, L"the drive field shows the image");
  Activate(drive);
  PressKey(VK_RETURN);
  WaitUntil([drive] { return !IsWindow(drive); }, L"Enter confirms the image shown");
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

void ChooseImageFromMenu(HWND main, const Texts& texts, const std::wstring& current,
                         const std::wstring& image, const std::wstring& folder) {
  HWND drive = OpenDriveDialog(main, texts);
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  Check(Text(field) == current, L"the drive field shows the image in use");
  CheckRefusedSources(texts, drive, folder);
  BrowseForImage(drive, image);
  PostMessageW(GetDlgItem(drive, IDC_SELECT), BM_CLICK, 0, 0);
  WaitUntil([drive] { return !IsWindow(drive); }, L"drive dialog closed");
}

// Start, with the files of the marked movies there already: replaced.
void StartReplacing(HWND main, const Texts& texts) {
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  PressButton(WaitForBox(texts.existingLead), IDC_REPLACE);
}

void WaitForFrames(HWND main, int frames) {
  WaitUntil([&] { return FramesShown(main) >= frames; }, L"the job runs", 20000);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Movies 3 and 4 of the long image, one after another or at once: an abort half-way through
// movie 3 that leaves only its files, as the serial run would, a start held until the aborted
// worker has ended, closing while that job runs, and the drive dialog refused while it runs.
void RunAbortAndClose(HWND main, const Texts& texts, const std::wstring& shortImage,
                      const std::wstring& longImage, const std::wstring& folder, bool parallel) {
  ChooseImageFromMenu(main, texts, shortImage, longImage, folder);
  Activate(main);
  // The new disc lacks the two movies marked: their marks go, and with that change of the
  // marks the finish of the last job.
  WaitUntil([main] { return MarkedRows(main) == 0; },
            L"the marks of the movies the disc lacks cleared");
  CheckFinish(main, L"", L"0%");
  // The movies the long disc lacks cannot be marked, those it holds can; the line under the
  // list sums the marked ones up.
  PressKey('A', true);
  WaitUntil(
      [main] {
        return MarkOf(main, 2) == kMark && MarkOf(main, 3) == kMark && MarkOf(main, 0).empty() &&
               MarkOf(main, 1).empty();
      },
      L"Ctrl+A marks the movies the disc holds", 3000);
  const std::wstring marked = Text(GetDlgItem(main, IDC_MARKED));
  Check(marked.find(L" \u00b7 ") != std::wstring::npos,
        L"the line of the marked movies: " + marked);
  PressKey('X', true);
  WaitUntil([main] { return MarkedRows(main) == 0; }, L"Ctrl+X clears all", 3000);
  DoubleClickRow(main, 2);
  DoubleClickRow(main, 3);
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitForFrames(main, 3);
  Check(Text(Progress(main)).rfind(L"1/2   ", 0) == 0,
        L"the progress bar during a job: " + Text(Progress(main)));
  CheckJobTime(main);

  // Nothing that waits comes between the start and the abort: on a fast machine the movie
  // would end first, and the abort would stop the next one instead.

  // The click returns with the flag set. The count shown trails the worker's by the updates
  // still queued, so a busy machine may show it jump on after the click; that the worker stops
  // at its next record is the engine's to hold, not something the window can show.
  SendMessageW(Button(main, IDC_ABORT), BM_CLICK, 0, 0);
  const int atAbort = FramesShown(main);
  Check(IsWindowEnabled(Button(main, IDC_START)), L"abort enables start at once");
  // The aborted movie is not whole, and the one after it never began: the job says so.
  WaitForBox(L"Incomplete: 03, 04.");
  const int after = FramesShown(main);
  Check(parallel || (after >= atAbort && after < static_cast<int>(kLongFrames)),
        L"abort stops the movie before its end");
  const std::wstring third = folder + L"\\" + Widen(MovieName(*texts.names, 2));
  const std::wstring fourth = folder + L"\\" + Widen(MovieName(*texts.names, 3));
  Check(Exists(third + L".m2v") && Exists(third + L".wav"), L"the aborted movie's files");
  Check(!Exists(fourth + L".m2v") && !Exists(fourth + L".wav"),
        L"files of the movie after the aborted one");
  // Started again while the worker waits behind its last box: the files the aborted movie left
  // are asked about, and the start is held until that worker has ended.
  StartReplacing(main, texts);
  WaitUntil([&] { return !IsWindowEnabled(Button(main, IDC_START)); },
            L"a held start keeps start disabled", 3000);
  const ULONGLONG heldStart = GetTickCount64();
  CloseOutcome(texts, {L"Incomplete: 03, 04.", true, true, true});
  // The held job runs both movies.
  CloseOutcome(texts, {L"Done!", false, true, false}, kLongJobMs);
  std::fwprintf(stdout, L"the two long movies took %llu ms\n", GetTickCount64() - heldStart);
  Check(Text(Progress(main)) == L"2/2   100%", L"the held job's end: " + Text(Progress(main)));

  StartReplacing(main, texts);
  WaitUntil([&] { return !IsWindowEnabled(Button(main, IDC_START)); }, L"the job begins", 3000);
  WaitForFrames(main, 3);
  // Closing asks first: Enter's answer, No, lets the job run to its end; Yes stops it and ends
  // the program.
  if (!parallel) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    HWND question = WaitForBox(texts.quitQuestion);
    // Posted to the box, not typed: the job may end within moments, and its last box must not
    // take the key.
    PostMessageW(question, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(question, WM_KEYUP, VK_RETURN, 0);
    // The job goes on to its end whatever the refusal's box costs in time.
    PostMessageW(main, WM_COMMAND, ID_SELECT_DRIVE, 0);
    CloseBox(WaitForBox(texts.driveBusy));
    Check(FindDialog(IDC_DRIVE_LIST) == nullptr, L"the drive dialog opened during a job");
    CloseOutcome(texts, {L"Done!", false, true, false}, kLongJobMs);
    Check(WaitForSingleObject(Program().hProcess, 0) == WAIT_TIMEOUT && IsWindow(main),
          L"Enter on the question ends the program");
    StartReplacing(main, texts);
    WaitUntil([&] { return !IsWindowEnabled(Button(main, IDC_START)); }, L"the job begins", 3000);
    WaitForFrames(main, 3);
  }
  PostMessageW(main, WM_CLOSE, 0, 0);
  PressButton(WaitForBox(texts.quitQuestion), IDYES);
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

void CheckOutputFolder(HWND main, const Texts& texts, const std::wstring& folder) {
  Check(Text(GetDlgItem(main, IDC_OUTPUT_FOLDER)) == texts.outputLine + folder,
        L"the output folder shown: " + Text(GetDlgItem(main, IDC_OUTPUT_FOLDER)));
}

// Settings > movies at once: the dialog shows the count in use, stays up for a count beyond the
// range, and the count confirmed is remembered. The eject item, greyed for a disc image, takes
// no command either (a menu of another process cannot be read here).
void CheckSettingsItems(HWND main) {
  PostMessageW(main, WM_COMMAND, ID_EJECT_WHEN_DONE, 0);
  Sleep(kSettleMs);
  Check(RememberedSetting(L"EjectWhenDone") == L"(none)", L"the eject chosen for a disc image");
  PostMessageW(main, WM_COMMAND, ID_JOB_COUNT, 0);
  HWND asked = WaitForDialog(IDC_JOB_COUNT, nullptr, L"the movies at once dialog");
  HWND field = GetDlgItem(asked, IDC_JOB_COUNT);
  const std::wstring shown = Text(field);
  Check(!shown.empty() && shown != L"0", L"the movies at once shown: " + shown);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));
  PostMessageW(GetDlgItem(asked, IDOK), BM_CLICK, 0, 0);
  Sleep(kSettleMs);
  Check(IsWindow(asked), L"the movies at once dialog took 0");
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  PostMessageW(GetDlgItem(asked, IDOK), BM_CLICK, 0, 0);
  WaitUntil([asked] { return !IsWindow(asked); }, L"the movies at once dialog closed");
  Check(RememberedSetting(L"MoviesAtOnce") == shown,
        L"the movies at once remembered: " + RememberedSetting(L"MoviesAtOnce"));
}

RECT ClientRect(HWND main, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(main, id), &rect);
  MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The Settings menu of module's template: movies at once and the eject after the drive and the
// folder, then the file choice's three items.
void CheckFilesMenu(const std::wstring& module, const Texts& texts) {
  HMODULE loaded = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMENU menu = loaded ? LoadMenuW(loaded, MAKEINTRESOURCEW(IDR_MENU)) : nullptr;
  HMENU settings = menu ? GetSubMenu(menu, 2) : nullptr;
  Check(settings != nullptr && GetMenuItemCount(settings) == 8, L"the Settings menu's items");
  const auto check = [&](int position, UINT id, const std::wstring& expected) {
    wchar_t text[64] = {};
    GetMenuStringW(settings, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
    Check(GetMenuItemID(settings, position) == id && text == expected,
          L"the Settings menu's item: " + std::wstring(text));
  };
  check(2, ID_JOB_COUNT, texts.settingsItems[0]);
  check(3, ID_EJECT_WHEN_DONE, texts.settingsItems[1]);
  for (UINT i = 0; i < 3; ++i)
    check(5 + static_cast<int>(i), ID_FILES_PARTS + i, texts.filesItems[i]);
  DestroyMenu(menu);
  FreeLibrary(loaded);
}

// The chosen file choice's line below the output folder's, whole, above the buttons.
void CheckFilesLine(HWND main, const Texts& texts, int chosen) {
  const std::wstring line = Text(GetDlgItem(main, IDC_FILES));
  Check(line == texts.filesLines[chosen], L"the file choice shown: " + line);
  const RECT files = ClientRect(main, IDC_FILES);
  RECT client{};
  GetClientRect(main, &client);
  Check(files.top >= ClientRect(main, IDC_OUTPUT_FOLDER).bottom &&
            files.bottom <= ClientRect(main, IDC_START).top && files.right <= client.right,
        L"the file choice's line among the other rows");
  Check(TextWidth(texts, line) <= files.right - files.left, L"the file choice's line clipped");
}

// Each item of the choice, picked with the keys a user presses (the last items of Settings),
// is shown; the walk goes on with MPEG-2 and WAV files.
void ChooseFiles(HWND main, const Texts& texts, const std::wstring& module) {
  CheckFilesMenu(module, texts);
  CheckFilesLine(main, texts, 0);
  for (int chosen : {2, 1, 0}) {
    Activate(main);
    PressKey('S', false, true);
    WaitForPopupMenu(L"the Settings menu open");
    for (int up = chosen; up < 3; ++up) PressKey(VK_UP);
    PressKey(VK_RETURN);
    WaitUntil([&] { return Text(GetDlgItem(main, IDC_FILES)) == texts.filesLines[chosen]; },
              L"the file choice taken: " + texts.filesItems[chosen]);
    CheckFilesLine(main, texts, chosen);
  }
}

struct EditSearch {
  HWND found = nullptr;
};

BOOL CALLBACK FirstEdit(HWND window, LPARAM parameter) {
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  if (_wcsicmp(className, L"Edit") != 0 || !IsWindowVisible(window)) return TRUE;
  reinterpret_cast<EditSearch*>(parameter)->found = window;
  return FALSE;
}

// 環境設定 > 出力先フォルダ... opens the system's folder chooser; the folder picked there is
// shown and used.
void ChooseOutputFolder(HWND main, const Texts& texts, const std::wstring& folder) {
  PostMessageW(main, WM_COMMAND, ID_OUTPUT_FOLDER, 0);
  HWND chooser = WaitForDialog(0, &texts.outputTitle, L"the folder chooser");
  EditSearch edit;
  EnumChildWindows(chooser, FirstEdit, reinterpret_cast<LPARAM>(&edit));
  Check(edit.found != nullptr, L"the folder chooser has no name field");
  SendMessageW(edit.found, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
  PostMessageW(chooser, WM_COMMAND, IDOK, 0);
  WaitUntil([chooser] { return !IsWindow(chooser) || !IsWindowVisible(chooser); },
            L"the folder chooser closed");
  WaitUntil([&] { return Text(GetDlgItem(main, IDC_OUTPUT_FOLDER)) == texts.outputLine + folder; },
            L"the chosen folder shown: " + Text(GetDlgItem(main, IDC_OUTPUT_FOLDER)));
}

// The whole walk. In Japanese the image is typed into the drive dialog, the files go to the
// current folder and the movies of an image are extracted at once; in English the image and the
// folder come from the command line, the program started elsewhere, one movie after another.
void RunWalk(const Texts& texts, const std::wstring& program, const std::wstring& shortImage,
             const std::wstring& longImage, const std::wstring& folder) {
  CheckResources(program);
  const bool typed = texts.japaneseMenus;
  if (typed) {
    Launch(program, folder);
  } else {
    const std::wstring elsewhere = folder + L"\\started-here";
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    // The command line overrides what is remembered.
    RememberSetting(L"OutputFolder", elsewhere);
    Launch(program, elsewhere, L"--output \"" + folder + L"\" --jobs 1 \"" + shortImage + L"\"");
  }
  HWND main = ChooseImageAtStart(texts, shortImage, typed);
  CheckRows(main, *texts.names, texts);
  CheckOutputFolder(main, texts, folder);
  CheckSettingsItems(main);
  // The module whose menu the window shows.
  const std::wstring module =
      typed ? program : program.substr(0, program.find_last_of(L'\\') + 1) + L"Reelout.ENG";
  ChooseFiles(main, texts, module);
  const std::wstring chosen = folder + L"\\chosen";
  CreateDirectoryW(chosen.c_str(), nullptr);
  ChooseOutputFolder(main, texts, chosen);
  ChooseOutputFolder(main, texts, folder);
  // What the user chose is remembered for the next run.
  Check(RememberedSetting(L"OutputFolder") == folder && RememberedSetting(L"Files") == L"parts",
        L"the remembered settings: " + RememberedSetting(L"OutputFolder") + L", " +
            RememberedSetting(L"Files"));
  CheckMarks(main);
  CheckEditMenu(main, texts, module);
  CheckEscape(main);
  CheckAbout(main, texts);
  RunWholeJob(main, texts);
  RunOverwriteQuestion(main, texts);
  ConfirmShownImage(main, texts, shortImage);
  RunAbortAndClose(main, texts, shortImage, longImage, folder, typed);
}

void RunFallback(const std::wstring& program, const std::wstring& image,
                 const std::wstring& folder) {
  // Started without a command line, the window takes what the last run remembered.
  const std::wstring remembered = folder + L"\\remembered";
  CreateDirectoryW(remembered.c_str(), nullptr);
  RememberSetting(L"OutputFolder", remembered);
  RememberSetting(L"Files", L"matroska");
  Launch(program, folder);
  HWND main = ChooseImageAtStart(kJapanese, image, true);
  CheckRows(main, movieNamesEnglish, kJapanese);
  CheckOutputFolder(main, kJapanese, remembered);
  CheckFilesLine(main, kJapanese, 1);
  // Closed while the worker waits behind its "Done!" box: the box is answered, the worker
  // ends, the program ends.
  Activate(main);
  DoubleClickRow(main, 0);
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitForBox(L"Done!");
  // The job has come to its last box: nothing to ask before closing.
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
  CheckRows(main, movieNamesEnglish, kEnglish);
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

// Pictures of the program's windows, each saved as PREFIX-NAME.bmp in the folder.
struct Shots {
  std::wstring folder;
  std::wstring prefix;

  // A window that has just come up over a running job may take a while to paint itself.
  void Take(HWND window, const wchar_t* name) const {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Sleep(3 * kSettleMs);
    SaveScreenshot(window, folder + L"\\" + prefix + L"-" + name + L".bmp");
  }
};

HWND WaitForAnyBox() {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        box = FindDialogWhere([](HWND window) { return Text(window) == kBoxCaption; });
        return box != nullptr;
      },
      L"a message box", kLongJobMs);
  return box;
}

// The drive dialog, its refusal of a file that is no disc image, and then the image chosen.
void ShootDriveDialog(const Shots& shots, const Texts& texts, const std::wstring& image) {
  HWND drive = WaitForDialog(IDC_DRIVE_LIST, nullptr, L"drive selection dialog");
  shots.Take(drive, L"drive");
  HWND field = GetDlgItem(drive, IDC_DRIVE_LIST);
  const std::wstring notes = MakeFile(shots.folder + L"\\notes.txt", "notes\r\n");
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(notes.c_str()));
  PostMessageW(GetDlgItem(drive, IDC_SELECT), BM_CLICK, 0, 0);
  HWND refusal = WaitForBox(texts.notImage);
  shots.Take(refusal, L"not-image");
  CloseBox(refusal);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(image.c_str()));
  PostMessageW(GetDlgItem(drive, IDC_SELECT), BM_CLICK, 0, 0);
}

// The main dialog as a job shows it, over the disc's contents: two movies marked, the greyed
// rows of those the disc does not hold, the line of the marked ones.
void ShootMain(HWND main, const Shots& shots, const MovieNames& names) {
  Activate(main);
  DoubleClickRow(main, 0);
  DoubleClickRow(main, 2);
  WaitUntil(
      [main] { return Text(GetDlgItem(main, IDC_MARKED)).find(L" MB") != std::wstring::npos; },
      L"the line of the marked movies summed up");
  const std::wstring line1 = L"Extracting... 03: " + Widen(MovieName(names, 2));
  SendMessageW(GetDlgItem(main, IDC_STATUS_LINE1), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(line1.c_str()));
  SendMessageW(GetDlgItem(main, IDC_STATUS_LINE2), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(L"frames: 120/480"));
  // The second of two marked movies, a quarter through: 62% of the job.
  SendMessageW(Progress(main), PBM_SETPOS, 625, 0);
  SendMessageW(Progress(main), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"2/2   62%"));
  InvalidateRect(Progress(main), nullptr, TRUE);
  const std::wstring time =
      shots.prefix == L"ja"
          ? L"\u7d4c\u904e 0:42 \u00b7 \u6b8b\u308a 3:10 \u00b7 5.3 MB/s \u00b7 1.9\u00d7"
          : L"0:42 elapsed \u00b7 3:10 left \u00b7 5.3 MB/s \u00b7 1.9\u00d7";
  SendMessageW(GetDlgItem(main, IDC_JOB_TIME), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(time.c_str()));
  const std::wstring plain = Text(main);
  const std::wstring title = L"62% \u2014 " + plain;
  SendMessageW(main, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
  shots.Take(main, L"main");
  // The window takes its first caption back from what it shows before its first job.
  SendMessageW(main, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(plain.c_str()));
}

// A menu of the menu bar as it drops down, opened with its key.
void ShootMenu(HWND main, const Shots& shots, WORD key, const wchar_t* name) {
  Activate(main);
  PressKey(key, false, true);
  WaitForPopupMenu(std::wstring(L"the menu for ") + name);
  HWND menu = FindWindowW(L"#32768", nullptr);
  shots.Take(menu, name);
  PressKey(VK_ESCAPE);
  PressKey(VK_ESCAPE);
  WaitUntil([menu] { return !IsWindowVisible(menu); }, L"the menu closed");
}

// A job of every movie the disc holds: the question of a close while it runs, the window the
// abort leaves, and the question of a start over the files it wrote.
void ShootJobBoxes(HWND main, const Shots& shots, const Texts& texts) {
  Activate(main);
  PressKey('A', true);
  const std::wstring shown = Text(Progress(main));
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  WaitUntil([&] { return Text(Progress(main)) != shown; }, L"the job under way");
  PostMessageW(main, WM_CLOSE, 0, 0);
  HWND quit = WaitForBox(texts.quitQuestion);
  shots.Take(quit, L"quit");
  PressButton(quit, IDNO);
  PostMessageW(Button(main, IDC_ABORT), BM_CLICK, 0, 0);
  CloseBox(WaitForAnyBox());
  WaitUntil([main] { return IsWindowEnabled(main) && IsWindowEnabled(Button(main, IDC_START)); },
            L"the job ended");
  shots.Take(main, L"finish");
  PostMessageW(Button(main, IDC_START), BM_CLICK, 0, 0);
  HWND question = WaitForBox(texts.existingLead);
  shots.Take(question, L"overwrite");
  PressButton(question, IDCANCEL);
}

void RunScreenshots(const std::wstring& program, const std::wstring& image,
                    const std::wstring& folder, const std::wstring& prefix) {
  const Texts& texts = prefix == L"ja" ? kJapanese : kEnglish;
  const Shots shots{folder, prefix};
  // One movie after another, so that the job outlasts the pictures taken while it runs.
  RememberSetting(L"MoviesAtOnce", L"1");
  Launch(program, folder);
  ShootDriveDialog(shots, texts, image);
  HWND main = WaitForDialog(IDC_MOVIE_LIST, &kMainCaption, L"main dialog");
  ShootMain(main, shots, *texts.names);
  ShootMenu(main, shots, 'E', L"edit-menu");
  ShootMenu(main, shots, 'S', L"settings-menu");
  PostMessageW(main, WM_COMMAND, ID_JOB_COUNT, 0);
  HWND jobs = WaitForDialog(IDC_JOB_COUNT, nullptr, L"the movies at once dialog");
  shots.Take(jobs, L"jobs");
  PostMessageW(jobs, WM_COMMAND, IDCANCEL, 0);
  WaitUntil([jobs] { return !IsWindow(jobs); }, L"the movies at once dialog closed");
  PostMessageW(main, WM_COMMAND, ID_APP_ABOUT, 0);
  HWND about = WaitForDialog(IDOK, nullptr, L"About box");
  shots.Take(about, L"about");
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  WaitUntil([about] { return !IsWindow(about); }, L"About box closed");
  ShootJobBoxes(main, shots, texts);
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
  // Each run starts from a program that remembers nothing.
  ForgetSettings();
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
