#include "ui/win32/movie_list.h"

#include <commctrl.h>

#include <cstdio>

#include "ui/win32/text.h"

namespace reelout {

namespace {
constexpr int kMarkColumn = 1;
// LVS_EX_FULLROWSELECT | LVS_EX_TWOCLICKACTIVATE, replacing every other extended style.
constexpr LPARAM kExtendedStyle = 0xA0;
constexpr LONG_PTR kIconViewBit = 0x2;
constexpr LONG_PTR kReportViewBit = 0x1;
constexpr int kMarkCapacity = 64;

void InsertColumn(HWND list, int index, const wchar_t* heading, int format, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(heading);
  column.iSubItem = index;
  ListView_InsertColumn(list, index, &column);
}

}  // namespace

ColumnWidths SplitColumns(int clientWidth, int scrollBarWidth) {
  const int width = clientWidth - scrollBarWidth;
  return {3 * width / 4, width / 4};
}

void MovieList::Fill(const MovieNames& names, const std::wstring& markString) {
  markString_ = markString;
  RECT client{};
  GetClientRect(list_, &client);
  const ColumnWidths widths = SplitColumns(client.right, GetSystemMetrics(SM_CXVSCROLL));
  // The headings are the same in both languages.
  InsertColumn(list_, 0, L"Movie name", LVCFMT_LEFT, widths.name);
  InsertColumn(list_, 1, L"Extract", LVCFMT_CENTER, widths.mark);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kExtendedStyle);
  for (int i = 0; i < kMovieCount; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d : ", i + 1);
    std::wstring text = Widen(number) + Widen(MovieName(names, i));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    ListView_InsertItem(list_, &item);
    SetMark(i, L"");
  }
  const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
  SetWindowLongPtrW(list_, GWL_STYLE, (style & ~kIconViewBit) | kReportViewBit);
}

void MovieList::ToggleHotMark(int clickedRow) {
  const int hot = ListView_GetHotItem(list_);
  const int row = hot >= 0 ? hot : clickedRow;
  if (row < 0 || row >= ListView_GetItemCount(list_)) return;
  SetMark(row, MarkText(row).empty() ? markString_ : std::wstring());
}

void MovieList::SetAllMarks(bool marked) {
  const int count = ListView_GetItemCount(list_);
  for (int row = 0; row < count; ++row) SetMark(row, marked ? markString_ : std::wstring());
}

MovieSelection MovieList::Selection() const {
  MovieSelection selection{};
  // Without a mark string (a language file that lacks it) no row can be marked, and an empty
  // column must not count as one.
  if (markString_.empty()) return selection;
  const std::string mark = Narrow(markString_);
  const int count = ListView_GetItemCount(list_);
  for (int row = 0; row < kMovieCount && row < count; ++row) {
    selection[row] = Narrow(MarkText(row)) == mark ? 1 : 0;
  }
  return selection;
}

std::wstring MovieList::MarkText(int row) const {
  wchar_t text[kMarkCapacity] = {};
  ListView_GetItemText(list_, row, kMarkColumn, text, kMarkCapacity);
  return text;
}

void MovieList::SetMark(int row, const std::wstring& text) {
  std::wstring copy = text;
  ListView_SetItemText(list_, row, kMarkColumn, copy.data());
}

}  // namespace reelout
