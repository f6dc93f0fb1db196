#pragma once
// The list of the 53 movies with the mark column. The marks live nowhere but in the list: a
// row is marked when its second column holds exactly the mark string.

#include <QString>
#include <QTreeWidget>

#include "engine/catalogue.h"
#include "engine/engine.h"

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
  // The row's mark: set when its text was empty, cleared when it held any text.
  void ToggleMark(int row);
  void SetAllMarks(bool marked);
  QString MarkText(int row) const;
  MovieSelection Selection() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetMark(int row, const QString& text);

  QString markString_;
};

}  // namespace reelout
