/*
 * Keeps the mark column's text for each movie row and derives the selection from it. No separate
 * marked flag exists: Toggle(), SetAll() and SetText() change texts, and Selection() compares them
 * with the mark text. SetContents() decides which rows can take a mark.
 */
#include "ui/desktop/movie_marks.h"

namespace reelout {

namespace {
bool IsRow(int row) {
  return row >= 0 && row < kMovieCount;
}
}  // namespace

void MovieMarks::Toggle(int row) {
  if (Markable(row)) texts_[row] = texts_[row].empty() ? markText_ : std::string();
}

void MovieMarks::SetAll(bool marked) {
  for (int row = 0; row < kMovieCount; ++row) {
    if (Markable(row)) texts_[row] = marked ? markText_ : std::string();
  }
}

void MovieMarks::Invert() {
  for (int row = 0; row < kMovieCount; ++row) Toggle(row);
}

void MovieMarks::Apply(MarkCommand command) {
  switch (command) {
    case MarkCommand::kMarkAll:
      SetAll(true);
      break;
    case MarkCommand::kClearMarks:
      SetAll(false);
      break;
    case MarkCommand::kInvertMarks:
      Invert();
      break;
  }
}

const std::string& MovieMarks::Text(int row) const {
  // Static, so that the reference returned for a row outside the list stays valid.
  static const std::string kNone;
  return IsRow(row) ? texts_[row] : kNone;
}

void MovieMarks::SetText(int row, std::string text) {
  // Rows that cannot be marked take a text too; Selection() still leaves them out.
  if (IsRow(row)) texts_[row] = std::move(text);
}

void MovieMarks::SetContents(const DiscContents& contents) {
  for (int row = 0; row < kMovieCount; ++row) {
    empty_[row] = contents.movies[row].HasNoFrames();
    // A mark set before the contents were known must not outlast them.
    if (empty_[row]) texts_[row].clear();
  }
}

bool MovieMarks::Markable(int row) const {
  return IsRow(row) && !empty_[row];
}

MovieSelection MovieMarks::Selection() const {
  MovieSelection selection{};
  // Without a mark text no row can be marked, and an empty column must not count as one.
  if (markText_.empty()) return selection;
  for (int row = 0; row < kMovieCount; ++row)
    selection[row] = Markable(row) && texts_[row] == markText_ ? 1 : 0;
  return selection;
}

}  // namespace reelout
