#include "ui/desktop/movie_marks.h"

namespace reelout {

namespace {
bool IsRow(int row) {
  return row >= 0 && row < kMovieCount;
}
}  // namespace

void MovieMarks::SetMarkText(std::string markText) {
  markText_ = std::move(markText);
  if (markText_.empty()) SetAll(false);
}

void MovieMarks::Toggle(int row) {
  if (IsRow(row) && !markText_.empty()) marked_[row] = !marked_[row];
}

void MovieMarks::SetAll(bool marked) {
  marked_.fill(marked && !markText_.empty());
}

bool MovieMarks::Marked(int row) const {
  return IsRow(row) && marked_[row];
}

std::string MovieMarks::Text(int row) const {
  return Marked(row) ? markText_ : std::string();
}

MovieSelection MovieMarks::Selection() const {
  MovieSelection selection{};
  for (int row = 0; row < kMovieCount; ++row) selection[row] = marked_[row] ? 1 : 0;
  return selection;
}

}  // namespace reelout
