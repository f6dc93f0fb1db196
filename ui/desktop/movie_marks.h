#pragma once
// The marks of the 53 rows of the movie list: which movies a start extracts. A marked row's mark
// column shows the mark text; an unmarked one shows nothing.

#include <array>
#include <string>

#include "engine/catalogue.h"
#include "engine/movie_selection.h"

namespace reelout {

class MovieMarks {
 public:
  // markText: what a marked row shows ("★"); empty where a language file lacks it, and then no
  // row can be marked.
  explicit MovieMarks(std::string markText = {}) : markText_(std::move(markText)) {}

  void SetMarkText(std::string markText);
  const std::string& MarkText() const { return markText_; }

  // Rows outside 0 ... 52 are ignored.
  void Toggle(int row);
  void SetAll(bool marked);
  bool Marked(int row) const;
  // What the row's mark column shows.
  std::string Text(int row) const;
  MovieSelection Selection() const;

 private:
  std::string markText_;
  std::array<bool, kMovieCount> marked_{};
};

}  // namespace reelout
