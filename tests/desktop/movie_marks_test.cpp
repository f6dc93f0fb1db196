#include "ui/desktop/movie_marks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace reelout {
namespace {

std::vector<int> MarkedRows(const MovieMarks& marks) {
  std::vector<int> rows;
  const MovieSelection selection = marks.Selection();
  for (int row = 0; row < kMovieCount; ++row) {
    if (selection[row]) rows.push_back(row);
  }
  return rows;
}

TEST(MovieMarks, EachStepLeavesTheRowsItSays) {
  struct Case {
    const char* name;
    std::string markText;
    std::function<void(MovieMarks&)> steps;
    std::vector<int> marked;
  };
  const std::vector<Case> cases{
      {"one toggle marks", "★", [](MovieMarks& m) { m.Toggle(3); }, {3}},
      {"a second toggle unmarks", "★", [](MovieMarks& m) { m.Toggle(3), m.Toggle(3); }, {}},
      {"all, then one off", "★", [](MovieMarks& m) { m.SetAll(true), m.Toggle(0); },
       [] {
         std::vector<int> rows;
         for (int row = 1; row < kMovieCount; ++row) rows.push_back(row);
         return rows;
       }()},
      {"none clears every mark", "★", [](MovieMarks& m) { m.Toggle(5), m.SetAll(false); }, {}},
      {"rows beyond the list change nothing",
       "★",
       [](MovieMarks& m) { m.Toggle(-1), m.Toggle(kMovieCount), m.Toggle(52); },
       {52}},
      // A language file without the mark: no row can be marked.
      {"no mark text, no marks", "", [](MovieMarks& m) { m.Toggle(1), m.SetAll(true); }, {}},
  };
  for (const Case& c : cases) {
    MovieMarks marks(c.markText);
    c.steps(marks);
    EXPECT_EQ(MarkedRows(marks), c.marked) << c.name;
  }
}

TEST(MovieMarks, OnlyTheExactMarkTextCountsAndAnyOtherIsClearedByAToggle) {
  MovieMarks marks("★");
  marks.Toggle(7);
  EXPECT_EQ(marks.Text(7), "★");
  EXPECT_EQ(marks.Text(8), "");
  marks.SetText(4, "x");
  marks.SetText(6, "★ ");
  EXPECT_EQ(MarkedRows(marks), std::vector<int>{7});
  marks.Toggle(4);
  EXPECT_EQ(marks.Text(4), "");
  EXPECT_EQ(marks.Text(kMovieCount), "");
}

}  // namespace
}  // namespace reelout
