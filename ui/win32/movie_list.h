#pragma once
// The list view of the 53 movies: "NN : name" and the mark column, which shows the marks the
// movie marks hold.

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <functional>
#include <string>

#include "engine/catalogue.h"
#include "ui/desktop/movie_marks.h"

namespace reelout {

struct ColumnWidths {
  int name;
  int mark;
};

// Three quarters and a quarter of the list's client width less a vertical scroll bar; the mark
// column wider when its heading needs more than its quarter.
ColumnWidths SplitColumns(int clientWidth, int scrollBarWidth, int markHeadingWidth);

class MovieList {
 public:
  MovieList() = default;
  void Attach(HWND list) { list_ = list; }

  // Columns, extended style, the 53 rows unmarked, then report view. Returns how many pixels
  // the columns are wider than the list can show beside its vertical scroll bar.
  int Fill(const MovieNames& names, const std::wstring& markString);
  // The row under the mouse (the list's hot item) changes its mark. Lists that track no hot
  // item (Wine's) give the row the double-click hit instead; with neither, nothing changes.
  void ToggleHotMark(int clickedRow);
  // The row with the keyboard focus changes its mark.
  void ToggleFocusedMark();
  // An Edit menu command, from the menu or its key.
  void Apply(MarkCommand command);
  MovieSelection Selection() const { return marks_.Selection(); }
  // Called after every change of a mark.
  void SetOnMarksChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  // Each read movie's length and size in its row's info tip; a row whose movie has no frames
  // is greyed and loses its mark.
  void ShowContents(const DiscContents& contents);
  // LVN_GETINFOTIP: the row's tip.
  void FillInfoTip(NMLVGETINFOTIPW& tip) const;
  // NM_CUSTOMDRAW: greys the rows that cannot be marked. The result for DWLP_MSGRESULT.
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const;

 private:
  void ToggleMark(int row);
  // The width a column needs to show heading whole in the list's font.
  int HeadingWidth(const wchar_t* heading) const;
  // The row's mark column as the marks hold it.
  void ShowMark(int row);

  HWND list_ = nullptr;
  MovieMarks marks_;
  std::function<void()> changed_;
  // Each row's text ("01 : name"), and its tip.
  std::array<std::string, kMovieCount> rowTexts_;
  std::array<std::wstring, kMovieCount> tips_;
};

}  // namespace reelout
