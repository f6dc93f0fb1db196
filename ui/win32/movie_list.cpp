/*
 * Fills a two-column list view with the movies and keeps its mark column in step with marks_,
 * which holds the state. Fill comes first, on a list already attached: it replaces marks_ and
 * makes the rows. Later toggles, commands and disc contents change marks_, copy its texts into the
 * rows through ShowMark, then call changed_ if it is set. Tooltips and greyed rows are answered
 * from tips_ and marks_ when the list asks.
 */
#include "ui/win32/movie_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "ui/desktop/contents_texts.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {
constexpr int kMarkColumn = 1;
// LVS_EX_FULLROWSELECT | LVS_EX_TWOCLICKACTIVATE | LVS_EX_INFOTIP, replacing every other
// extended style.
constexpr LPARAM kExtendedStyle = 0x4A0;
constexpr LONG_PTR kIconViewBit = 0x2;
constexpr LONG_PTR kReportViewBit = 0x1;
// The header leaves three edges on either side of a heading's text, and a pixel for rounding.
constexpr int kHeadingMarginEdges = 6;
constexpr const wchar_t* kMarkHeading = L"Extract";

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

// A client 417 wide with a scroll bar of 17 leaves 400: 300 for the name, 100 for the mark. A
// heading that needs 120 widens only the mark column, so the two overrun the room by 20, which
// Fill returns.
ColumnWidths SplitColumns(int clientWidth, int scrollBarWidth, int markHeadingWidth) {
  const int width = clientWidth - scrollBarWidth;
  return {3 * width / 4, std::max(width / 4, markHeadingWidth)};
}

int MovieList::Fill(const MovieNames& names, const std::wstring& markString) {
  marks_ = MovieMarks(Narrow(markString));
  RECT client{};
  GetClientRect(list_, &client);
  const ColumnWidths widths =
      SplitColumns(client.right, GetSystemMetrics(SM_CXVSCROLL), HeadingWidth(kMarkHeading));
  // The headings are the same in both languages.
  InsertColumn(list_, 0, L"Movie name", LVCFMT_LEFT, widths.name);
  InsertColumn(list_, 1, kMarkHeading, LVCFMT_CENTER, widths.mark);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kExtendedStyle);
  for (int i = 0; i < kMovieCount; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d : ", i + 1);
    rowTexts_[i] = number + std::string(MovieName(names, i));
    tips_[i] = Widen(rowTexts_[i]);
    std::wstring text = tips_[i];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    ListView_InsertItem(list_, &item);
    ShowMark(i);
  }
  const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
  // The view type is the style's low two bits, and 1 is report view: clearing 0x2 and setting 0x1
  // turns 3 (list view) into 1.
  SetWindowLongPtrW(list_, GWL_STYLE, (style & ~kIconViewBit) | kReportViewBit);
  // A focused row from the start: Space marks it, and the focus shows where it is.
  ListView_SetItemState(list_, 0, LVIS_FOCUSED, LVIS_FOCUSED);
  return std::max<int>(0,
                       widths.name + widths.mark - (client.right - GetSystemMetrics(SM_CXVSCROLL)));
}

int MovieList::HeadingWidth(const wchar_t* heading) const {
  HDC dc = GetDC(list_);
  // A fresh DC has the system's default font, so the list's own is selected for measuring, and the
  // old one goes back before the release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list_, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, heading, static_cast<int>(std::wcslen(heading)), &size);
  SelectObject(dc, old);
  ReleaseDC(list_, dc);
  return size.cx + kHeadingMarginEdges * GetSystemMetrics(SM_CXEDGE) + 1;
}

void MovieList::ToggleHotMark(int clickedRow) {
  const int hot = ListView_GetHotItem(list_);
  const int row = hot >= 0 ? hot : clickedRow;
  ToggleMark(row);
}

void MovieList::ToggleFocusedMark() {
  ToggleMark(ListView_GetNextItem(list_, -1, LVNI_FOCUSED));
}

void MovieList::ToggleMark(int row) {
  // Both toggles may pass -1 when there is no such row; it is dropped here before marks_ changes
  // or changed_ is called.
  if (row < 0 || row >= ListView_GetItemCount(list_)) return;
  marks_.Toggle(row);
  ShowMark(row);
  if (changed_) changed_();
}

void MovieList::Apply(MarkCommand command) {
  marks_.Apply(command);
  const int count = ListView_GetItemCount(list_);
  for (int row = 0; row < count; ++row) ShowMark(row);
  if (changed_) changed_();
}

void MovieList::ShowContents(const DiscContents& contents) {
  marks_.SetContents(contents);
  for (int row = 0; row < kMovieCount; ++row) {
    // Built from rowTexts_ rather than the previous tip, so a second disc's details replace the
    // first's.
    tips_[row] = Widen(MovieTip(rowTexts_[row], contents.movies[row]));
  }
  const int count = ListView_GetItemCount(list_);
  for (int row = 0; row < count; ++row) ShowMark(row);
  InvalidateRect(list_, nullptr, TRUE);
  if (changed_) changed_();
}

void MovieList::FillInfoTip(NMLVGETINFOTIPW& tip) const {
  if (tip.iItem < 0 || tip.iItem >= kMovieCount || !tip.pszText || tip.cchTextMax <= 0) return;
  const std::wstring& text = tips_[static_cast<size_t>(tip.iItem)];
  // The buffer size counts the terminator, which copy does not write: of 80 characters, 79 are
  // left for text.
  const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(tip.cchTextMax) - 1);
  text.copy(tip.pszText, length);
  tip.pszText[length] = L'\0';
}

LRESULT MovieList::CustomDraw(NMLVCUSTOMDRAW& draw) const {
  // Without this answer the list sends no per-item stage, and no row would be greyed.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  if (!marks_.Markable(static_cast<int>(draw.nmcd.dwItemSpec))) {
    // The list draws with what the notification leaves in it.
    draw.clrText = GetSysColor(COLOR_GRAYTEXT);
  }
  return CDRF_DODEFAULT;
}

void MovieList::ShowMark(int row) {
  std::wstring text = Widen(marks_.Text(row));
  ListView_SetItemText(list_, row, kMarkColumn, text.data());
}

}  // namespace reelout
