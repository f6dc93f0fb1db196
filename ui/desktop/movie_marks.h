#pragma once
// The marks of the 53 rows of the movie list: which movies a start extracts. A row is marked
// when its mark column shows exactly the mark text; a mark changed by hand changes the text,
// and a row showing any other text counts as unmarked until its mark is changed. A row whose
// movie the disc holds nothing of cannot be marked at all, by any means.

#include <array>
#include <string>

#include "engine/catalogue.h"
#include "engine/disc_contents.h"
#include "engine/movie_selection.h"
#include "ui/desktop/mark_commands.h"

namespace reelout {

class MovieMarks {
 public:
  // markText: what a marked row shows ("★"); empty where a language file lacks it, and then no
  // row can be marked.
  explicit MovieMarks(std::string markText = {}) : markText_(std::move(markText)) {}

  const std::string& MarkText() const { return markText_; }

  // Rows outside 0 ... 52 are ignored. A row showing nothing is marked; one showing any text
  // is cleared.
  void Toggle(int row);
  // Every markable row.
  void SetAll(bool marked);
  // Every markable row toggled: the marked ones, and those showing other text, cleared; the
  // rest marked.
  void Invert();
  void Apply(MarkCommand command);
  // What the row's mark column shows: the mark text, nothing, or what was put there.
  const std::string& Text(int row) const;
  // For a list whose mark column was written by other means than these.
  void SetText(int row, std::string text);
  MovieSelection Selection() const;
  // Which rows may be marked: all of them but those whose movie has no frames in contents.
  // A row that may not is cleared.
  void SetContents(const DiscContents& contents);
  bool Markable(int row) const;

 private:
  std::string markText_;
  std::array<std::string, kMovieCount> texts_{};
  std::array<bool, kMovieCount> empty_{};
};

}  // namespace reelout
