#pragma once
// The list of the 53 movies with the mark column, which shows the marks the movie marks hold.

#include <QString>
#include <QTreeWidget>

#include "engine/catalogue.h"
#include "ui/desktop/movie_marks.h"

namespace reelout {

// The widths of the name and mark columns: the list's width less a vertical scroll bar, split
// 3 : 1, each share rounded down.
struct ColumnWidths {
  int name;
  int mark;
};
ColumnWidths SplitColumns(int listWidth, int scrollBarWidth);

class MovieList : public QTreeWidget {
  Q_OBJECT

 public:
  explicit MovieList(QWidget* parent = nullptr);

  // Columns split the width left of the scroll bar 3 : 1; rows "%02d : %s", all unmarked, the
  // first one focused. Space toggles the focused row's mark.
  void Fill(const MovieNames& names, const QString& markString);
  void ToggleMark(int row);
  void SetAllMarks(bool marked);
  void Apply(MarkCommand command);
  QString MarkText(int row) const;
  MovieSelection Selection() const;
  // Each read movie's length and size in its row's tip; a row whose movie has no frames is
  // greyed and loses its mark.
  void ShowContents(const DiscContents& contents);
  bool Markable(int row) const { return marks_.Markable(row); }

 signals:
  // A mark was changed by hand or by a menu item.
  void MarksChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The mark column as the marks hold it.
  void ShowMarks();

  MovieMarks marks_;
};

}  // namespace reelout
