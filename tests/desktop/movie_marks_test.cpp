/*
 * Checks which rows count as marked after toggles, bulk commands, inversion and text written by
 * hand. The table cases give a fresh MovieMarks a mark text, run a lambda of steps on it and
 * compare MarkedRows() with the rows expected. Disc contents add a second condition: a row known
 * to hold no frames ends up unmarked, whether the contents or the mark came first. The last tests
 * cover the command letters and the exact comparison of mark text.
 */
#include "ui/desktop/movie_marks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace reelout {
namespace {

// Reads the marks through Selection() and returns the row numbers ascending, so they compare
// directly with a hand-written list.
std::vector<int> MarkedRows(const MovieMarks& marks) {
  std::vector<int> rows;
  const MovieSelection selection = marks.Selection();
  for (int row = 0; row < kMovieCount; ++row) {
    if (selection[row]) rows.push_back(row);
  }
  return rows;
}

std::vector<int> AllRowsBut(int skipped) {
  std::vector<int> rows;
  for (int row = 0; row < kMovieCount; ++row) {
    if (row != skipped) rows.push_back(row);
  }
  return rows;
}

std::vector<int> AllRows() {
  // No row is numbered -1, so nothing is skipped.
  return AllRowsBut(-1);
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
      {"all, then one off", "★", [](MovieMarks& m) { m.SetAll(true), m.Toggle(0); }, AllRowsBut(0)},
      {"none clears every mark", "★", [](MovieMarks& m) { m.Toggle(5), m.SetAll(false); }, {}},
      {"rows beyond the list change nothing",
       "★",
       [](MovieMarks& m) { m.Toggle(-1), m.Toggle(kMovieCount), m.Toggle(52); },
       {52}},
      // A language file without the mark: no row can be marked.
      {"no mark text, no marks", "", [](MovieMarks& m) { m.Toggle(1), m.SetAll(true); }, {}},
      {"mark all", "★", [](MovieMarks& m) { m.Apply(MarkCommand::kMarkAll); }, AllRows()},
      {"clear marks",
       "★",
       [](MovieMarks& m) { m.Toggle(4), m.Apply(MarkCommand::kClearMarks); },
       {}},
      {"invert marks every row but the marked ones", "★",
       [](MovieMarks& m) { m.Toggle(0), m.Apply(MarkCommand::kInvertMarks); }, AllRowsBut(0)},
      {"invert twice", "★", [](MovieMarks& m) { m.Toggle(7), m.Invert(), m.Invert(); }, {7}},
  };
  for (const Case& c : cases) {
    // A fresh object per case keeps marks from leaking into the next one.
    MovieMarks marks(c.markText);
    c.steps(marks);
    EXPECT_EQ(MarkedRows(marks), c.marked) << c.name;
  }
}

// Rows 1 and 3 hold no frames; row 0's index was not read whole, which leaves it markable.
TEST(MovieMarks, ARowWithNoFramesRefusesEveryWayOfMarkingIt) {
  DiscContents contents;
  for (MovieContents& movie : contents.movies) movie = {.read = true, .frames = 10};
  // Like row 1 this names no frame count, so the index status alone is what keeps it markable.
  contents.movies[0] = {.read = true, .index = IndexStatus::kDiscEnd};
  contents.movies[1] = {.read = true};
  contents.movies[3] = {.read = true};
  const auto without = [](std::vector<int> rows) {
    // For example AllRowsBut(2) starts 0, 1, 3, 4 and comes out starting 0, 4.
    std::erase_if(rows, [](int row) { return row == 1 || row == 3; });
    return rows;
  };
  struct Case {
    const char* name;
    std::function<void(MovieMarks&)> steps;
    std::vector<int> marked;
  };
  const std::vector<Case> cases{
      {"a toggle", [](MovieMarks& m) { m.Toggle(1), m.Toggle(0); }, {0}},
      {"mark all", [](MovieMarks& m) { m.Apply(MarkCommand::kMarkAll); }, without(AllRows())},
      {"invert", [](MovieMarks& m) { m.Toggle(2), m.Invert(); }, without(AllRowsBut(2))},
      {"a mark written by hand", [](MovieMarks& m) { m.SetText(3, "★"); }, {}},
  };
  for (const Case& c : cases) {
    MovieMarks marks("★");
    // The contents go in before the steps, so each step has to refuse rows 1 and 3 itself.
    marks.SetContents(contents);
    c.steps(marks);
    EXPECT_EQ(MarkedRows(marks), c.marked) << c.name;
    EXPECT_FALSE(marks.Markable(1)) << c.name;
    EXPECT_TRUE(marks.Markable(0)) << c.name;
  }
  // Marks made before the contents came go from the rows that turn out empty.
  MovieMarks marks("★");
  marks.SetAll(true);
  marks.SetContents(contents);
  EXPECT_EQ(MarkedRows(marks), without(AllRows()));
  EXPECT_EQ(marks.Text(1), "");
  // A disc of which nothing is known makes every row markable again.
  marks.SetContents({});
  // Marking again, rather than expecting old marks to return, shows that the refusal itself is
  // gone.
  marks.SetAll(true);
  EXPECT_EQ(MarkedRows(marks), AllRows());
}

TEST(MarkCommands, CtrlAndTheirLetterRunThemAndNoOtherLetterDoes) {
  const std::pair<char, std::optional<MarkCommand>> cases[] = {{'A', MarkCommand::kMarkAll},
                                                               {'X', MarkCommand::kClearMarks},
                                                               {'I', MarkCommand::kInvertMarks},
                                                               {'B', std::nullopt},
                                                               {'a', std::nullopt}};
  // The lookup is case-sensitive: 'A' marks all while 'a' gives no command.
  for (const auto& [letter, command] : cases)
    EXPECT_EQ(MarkCommandOfKey(letter), command) << letter;
}

TEST(MovieMarks, OnlyTheExactMarkTextCountsAndAnyOtherIsClearedByAToggle) {
  MovieMarks marks("★");
  marks.Toggle(7);
  EXPECT_EQ(marks.Text(7), "★");
  EXPECT_EQ(marks.Text(8), "");
  marks.SetText(4, "x");
  // The trailing space makes this differ from the mark text, so row 6 stays out of the selection.
  marks.SetText(6, "★ ");
  EXPECT_EQ(MarkedRows(marks), std::vector<int>{7});
  // Row 4 holds "x", which is not empty, so the toggle clears it instead of writing a mark.
  marks.Toggle(4);
  EXPECT_EQ(marks.Text(4), "");
  EXPECT_EQ(marks.Text(kMovieCount), "");
}

}  // namespace
}  // namespace reelout
