/*
 * Shows the movies as rows of a tree widget and keeps the mark column in step with marks_, which
 * holds the marks. Keys, double clicks and commands change marks_ first, and ShowMarks then
 * rewrites the column and emits MarksChanged. Text written straight into the column travels the
 * other way, through the itemChanged handler. Fill creates the rows, so it comes before the calls
 * that name one.
 */
#include "ui/qt/movie_list.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <optional>

#include "ui/desktop/contents_texts.h"

namespace reelout {

namespace {
constexpr int kNameColumn = 0;
constexpr int kMarkColumn = 1;
}  // namespace

// A list 420 wide with a bar of 17 leaves 403, split into 302 and 100; the odd pixel stays
// uncovered.
ColumnWidths SplitColumns(int listWidth, int scrollBarWidth) {
  const int width = listWidth - scrollBarWidth;
  return {3 * width / 4, width / 4};
}

MovieList::MovieList(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(2);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The bar is there even when the rows fit, so the width Fill sets aside for it matches.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  connect(this, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { ToggleMark(indexOfTopLevelItem(item)); });
  // Whatever writes the mark column writes the marks.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // Name column changes carry no mark. This path stores the text without emitting MarksChanged.
    if (column == kMarkColumn)
      marks_.SetText(indexOfTopLevelItem(item), item->text(column).toStdString());
  });
}

void MovieList::Fill(const MovieNames& names, const QString& markString) {
  marks_ = MovieMarks(markString.toStdString());
  clear();
  // The headings are the same in both languages.
  setHeaderLabels({QStringLiteral("Movie name"), QStringLiteral("Extract")});
  headerItem()->setTextAlignment(kMarkColumn, Qt::AlignCenter);
  // The widths follow the list's size at this call; nothing in this class recomputes them on a
  // resize.
  const ColumnWidths widths =
      SplitColumns(contentsRect().width(), style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  setColumnWidth(kNameColumn, widths.name);
  setColumnWidth(kMarkColumn, widths.mark);
  for (int i = 0; i < kMovieCount; ++i) {
    // Constructing the item with the list as parent appends it and gives the list ownership, so
    // clear() above deletes the rows of an earlier Fill.
    auto* item = new QTreeWidgetItem(this);
    const QString text =
        QString::asprintf("%02d : ", i + 1) + QString::fromUtf8(MovieName(names, i));
    item->setText(kNameColumn, text);
    // A name the column cannot hold is elided; the whole one is a pointer away.
    item->setToolTip(kNameColumn, text);
    item->setTextAlignment(kMarkColumn, Qt::AlignCenter);
  }
  // The keys act on the focused row, so there must always be one, and it shows.
  setCurrentItem(topLevelItem(0));
}

void MovieList::ToggleMark(int row) {
  marks_.Toggle(row);
  ShowMarks();
}

void MovieList::SetAllMarks(bool marked) {
  marks_.SetAll(marked);
  ShowMarks();
}

void MovieList::Apply(MarkCommand command) {
  marks_.Apply(command);
  ShowMarks();
}

// Reads the column, not marks_; row must exist, since topLevelItem gives null outside the range.
QString MovieList::MarkText(int row) const {
  return topLevelItem(row)->text(kMarkColumn);
}

MovieSelection MovieList::Selection() const {
  return marks_.Selection();
}

void MovieList::ShowContents(const DiscContents& contents) {
  // Comes before the loop because Markable is asked there about the new contents. The loop also
  // needs an entry in contents.movies for each row.
  marks_.SetContents(contents);
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    const std::string text = item->text(kNameColumn).toStdString();
    const QString tip = QString::fromStdString(MovieTip(text, contents.movies[row]));
    item->setToolTip(kNameColumn, tip);
    item->setToolTip(kMarkColumn, tip);
    // A greyed row is passed over by the keys and the mouse alike.
    const Qt::ItemFlags flags = item->flags();
    // Only the enabled bit changes, and it is set as well as cleared, so a row greyed for one disc
    // comes back for the next.
    item->setFlags(marks_.Markable(row) ? flags | Qt::ItemIsEnabled : flags & ~Qt::ItemIsEnabled);
  }
  ShowMarks();
}

void MovieList::keyPressEvent(QKeyEvent* event) {
  const bool control = event->modifiers() & Qt::ControlModifier;
  const int key = event->key();
  // Qt's codes for A to Z equal the ASCII capitals, so the cast is exact: Ctrl+A passes 'A'. Other
  // modifiers held along with Ctrl make no difference.
  const std::optional<MarkCommand> command = control && key >= Qt::Key_A && key <= Qt::Key_Z
                                                 ? MarkCommandOfKey(static_cast<char>(key))
                                                 : std::nullopt;
  if (command) {
    Apply(*command);
    return;
  }
  // Space counts only without modifiers; returning keeps the base class from handling the same key
  // too.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    ToggleMark(indexOfTopLevelItem(currentItem()));
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void MovieList::ShowMarks() {
  for (int row = 0; row < topLevelItemCount(); ++row) {
    topLevelItem(row)->setText(kMarkColumn, QString::fromStdString(marks_.Text(row)));
  }
  // Emitted once after the last row, so a listener finds the whole column up to date, and also
  // when no mark changed.
  emit MarksChanged();
}

}  // namespace reelout
