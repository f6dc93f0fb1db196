/*
 * Tests the parts of the command-line program that need no disc: reading a movie list, reading the
 * options, and writing the progress line. The two parsers are driven by tables of accepted and
 * refused input. ParseCommandLine returns an error text, empty on success, and Described turns the
 * filled CommandLine into one line, so one expected string covers either outcome. The progress
 * tests check the finished texts first, then which counts a TerminalUi really draws, by having it
 * write to a stream in memory.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cli/terminal_ui.h"
#include "engine/movie_selection.h"

namespace reelout::cli {
namespace {

TEST(MovieSelection, ListsAndRanges) {
  struct Case {
    const char* text;
    std::vector<int> marked;  // movie numbers; empty with valid false: rejected
    bool valid;
  };
  // The refused texts cover numbers outside 1 to 53, a range that runs backwards, stray commas, a
  // space, and a number too long for an int. "53,1" shows that the order of the list doesn't
  // matter.
  const Case cases[] = {
      {"22", {22}, true},      {"1,5,7-9", {1, 5, 7, 8, 9}, true},
      {"53,1", {1, 53}, true}, {"3-3", {3}, true},
      {"0", {}, false},        {"54", {}, false},
      {"9-7", {}, false},      {"1,", {}, false},
      {",1", {}, false},       {"1-", {}, false},
      {"a", {}, false},        {"", {}, false},
      {"1 ,2", {}, false},     {"99999999999", {}, false},
  };
  for (const Case& c : cases) {
    auto selection = ParseMovieSelection(c.text);
    ASSERT_EQ(selection.has_value(), c.valid) << c.text;
    // A refused text leaves no selection to look into.
    if (!selection) continue;
    std::vector<int> marked;
    for (int i = 0; i < kMovieCount; ++i) {
      // Index i stands for movie i + 1, so the text "22" sets element 21.
      if ((*selection)[i] == 1) marked.push_back(i + 1);
      // The list above collects only marks equal to 1, so a different nonzero mark would go
      // unnoticed without this check.
      EXPECT_TRUE((*selection)[i] == 0 || (*selection)[i] == 1);
    }
    EXPECT_EQ(marked, c.marked) << c.text;
  }
  auto all = ParseMovieSelection("all");
  ASSERT_TRUE(all);
  for (int32_t mark : *all) EXPECT_EQ(mark, 1);
}

// What a parsed command line holds, in one line, for the table below.
std::string Described(const CommandLine& line) {
  // Each part is added with a space in front, and the return drops the first one. Settings left at
  // their defaults are not mentioned, so a table row shows just what its arguments changed.
  std::string text;
  if (line.disc) text += " disc=" + *line.disc;
  if (line.output != ".") text += " output=" + line.output;
  if (line.names) text += " names=" + *line.names;
  if (line.jobs) text += " jobs=" + std::to_string(*line.jobs);
  if (line.retries) text += " retries=" + std::to_string(*line.retries);
  for (auto [flag, name] : {std::pair{line.list, "list"},
                            {line.info, "info"},
                            {line.drives, "drives"},
                            {line.quiet, "quiet"},
                            {line.eject, "eject"},
                            {line.json, "json"},
                            {line.help, "help"},
                            {line.version, "version"}}) {
    if (flag) text += std::string(" ") + name;
  }
  // FilesOf settles --mkv and --mkv-only into one choice. Neither line applies when only the
  // separate files are wanted.
  if (FilesOf(line) == FileChoice::kBoth) text += " files=both";
  if (FilesOf(line) == FileChoice::kMatroska) text += " files=mkv";
  if (!line.movies.empty()) text += " movies=" + line.movies;
  return text.empty() ? text : text.substr(1);
}

TEST(CommandLine, TakesEachSpellingOfAnOptionAndNamesWhatItRefuses) {
  struct Case {
    std::vector<std::string> arguments;
    std::string taken;  // Described(), or the error text
  };
  // Some rows fix less obvious rules: a later --output replaces an earlier one, "--disc=c=d" is
  // split at the first equals sign, "-lq" is two options, and --mkv-only wins over --mkv.
  // "--retries all" takes "all" as its value and fails as a number. "--version 1 2" passes
  // although two lists are otherwise refused.
  const Case cases[] = {
      {{"-d", "x.iso", "--output=out", "--names", "ja", "-q", "1-3"},
       "disc=x.iso output=out names=ja quiet movies=1-3"},
      {{"--jobs=4", "all"}, "jobs=4 movies=all"},
      {{"--jobs", "4", "all"}, "jobs=4 movies=all"},
      {{"-j4", "all"}, "jobs=4 movies=all"},
      {{"all", "-j", "256"}, "jobs=256 movies=all"},
      {{"-o", "a", "--output", "b", "--disc=c=d", "1"}, "disc=c=d output=b movies=1"},
      {{"--names=en", "-lq"}, "names=en list quiet"},
      {{"--info"}, "info"},
      {{"-l", "-d", "x.iso"}, "disc=x.iso list"},
      {{"--retries", "1", "--eject", "all"}, "retries=1 eject movies=all"},
      {{"--retries=100", "all"}, "retries=100 movies=all"},
      {{"--json", "--drives"}, "drives json"},
      {{"--retries=0", "all"}, "--retries takes a number from 1 to 100"},
      {{"--retries", "all"}, "--retries takes a number from 1 to 100"},
      {{"--mkv", "all"}, "files=both movies=all"},
      {{"all", "--mkv-only"}, "files=mkv movies=all"},
      {{"--mkv", "--mkv-only", "1"}, "files=mkv movies=1"},
      {{"--mkv=1", "1"}, "unknown option --mkv=1"},
      {{"-h"}, "help"},
      {{"--version", "1", "2"}, "version"},
      {{"--jobs=0", "all"}, "--jobs takes a number from 1 to 256"},
      {{"--jobs=257", "all"}, "--jobs takes a number from 1 to 256"},
      {{"-jx", "all"}, "--jobs takes a number from 1 to 256"},
      {{"--jobs", "+3", "all"}, "--jobs takes a number from 1 to 256"},
      {{"--names", "de", "1"}, "--names takes ja or en"},
      {{}, "which movies? (\"all\", or numbers such as 1,5,7-9)"},
      {{"1", "2"}, "only one list of movies, please (e.g. 1,5,7-9)"},
      {{"--disc"}, "option --disc needs a value"},
      {{"1", "-j"}, "option --jobs needs a value"},
      {{"-o", "", "1"}, "option --output needs a value"},
      {{"--output=", "1"}, "option --output needs a value"},
      {{"--frobnicate", "1"}, "unknown option --frobnicate"},
      {{"-x", "1"}, "unknown option -x"},
      {{"--list=1"}, "unknown option --list=1"},
      {{"--bogus=", "1"}, "unknown option --bogus="},
      {{"--quiet=x", "1"}, "unknown option --quiet=x"},
  };
  for (const Case& c : cases) {
    // A fresh object for each row, so no option carries over from the row before.
    CommandLine line;
    const std::string error = ParseCommandLine(c.arguments, line);
    EXPECT_EQ(error.empty() ? Described(line) : error, c.taken)
        << ::testing::PrintToString(c.arguments);
  }
}

TEST(ProgressLine, BarFollowsTheFrames) {
  // 5 of 10 frames fill 5 * 10 / 10 = 5 of the bar's ten places.
  EXPECT_EQ(ProgressLine("05: Kimahri's Challenge", 5, 10, 10),
            "05: Kimahri's Challenge  5/10 [#####.....]");
  EXPECT_EQ(ProgressLine("01: Zanarkand", 10, 10, 4), "01: Zanarkand  10/10 [####]");
  // With a total of 0 there is no share to work out, so the count and the bar are both left out.
  EXPECT_EQ(ProgressLine("01: Zanarkand", 0, 0, 4), "01: Zanarkand");
}

TEST(ProgressLine, TimeAndSpeedAsFarAsTheyAreKnown) {
  JobEstimate estimate;
  // Only the elapsed time is known here, so the other parts are missing. Seconds are cut, not
  // rounded: 42.7 shows as 0:42.
  estimate.elapsed = 42.7;
  EXPECT_EQ(ClockText(estimate), "  0:42");
  // 190.2 seconds are 3 minutes and 10 seconds; 5.26 million bytes round to 5.3 MB, and 1.94 to
  // 1.9.
  estimate.secondsLeft = 190.2;
  estimate.bytesPerSecond = 5.26e6;
  estimate.realTime = 1.94;
  EXPECT_EQ(ClockText(estimate), "  0:42, 3:10 left, 5.3 MB/s, 1.9x");
}

// The counts the progress line is redrawn at: every record's count from one movie, or counts
// taken now and then from a job of several movies at once.
TEST(TerminalUi, RedrawsAtTheEndsAndEachMultipleOf16ThatTheCountPasses) {
  struct Case {
    std::vector<uint32_t> shown;
    std::vector<uint32_t> drawn;
  };
  std::vector<uint32_t> everyRecord;
  for (uint32_t k = 0; k <= 40; ++k) everyRecord.push_back(k);
  // In the second row 7 and 9 pass no multiple of 16, 23 passes 16, 25 passes none, 39 passes 32,
  // and 40 is the end. In the third, 35 passes both 16 and 32 but is drawn once. A count of 1 is
  // drawn, while a first step to 3 or 7 is not.
  const Case cases[] = {
      {everyRecord, {1, 16, 32, 40}},
      {{0, 7, 9, 23, 25, 39, 40}, {23, 39, 40}},
      {{0, 3, 35, 40}, {35, 40}},
  };
  for (const Case& c : cases) {
    char* text = nullptr;
    size_t size = 0;
    // The text and its size can be relied on only once the stream is flushed or closed, and the
    // buffer is the caller's to free. Hence the order below: close, copy into a string, free.
    std::FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    TerminalUi ui(stream, true);
    ui.SetStatusLine(1, "Extracting... 01: Zanarkand");
    for (uint32_t done : c.shown) {
      ui.ShowProgress(
          {.movie = 1, .position = 1, .movieCount = 1, .framesDone = done, .frameTotal = 40});
    }
    std::fclose(stream);
    std::string output(text, size);
    std::free(text);
    std::vector<uint32_t> drawn;
    // Two spaces follow the title only where a count comes next, so the status line itself is not
    // matched. The title and spaces take 11 characters, and stoul stops at the slash: "16/40"
    // gives 16. Moving on by one keeps the search from finding the same place again.
    for (size_t at = 0; (at = output.find("Zanarkand  ", at)) != std::string::npos; ++at) {
      drawn.push_back(static_cast<uint32_t>(std::stoul(output.substr(at + 11))));
    }
    EXPECT_EQ(drawn, c.drawn) << output;
  }
}

}  // namespace
}  // namespace reelout::cli
