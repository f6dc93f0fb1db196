/*
 * Calls the parsers and the progress display directly, without starting the program. Most tests
 * walk a table of inputs and expected results, with fresh variables for each row so that nothing
 * carries over. The parsers report success as an empty error text, while a movie selection that is
 * refused comes back as an empty optional. The terminal display writes to a stream in memory, and
 * the test reads the drawn counts back from its text.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.h"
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
  // The result is a set of marks, so 53,1 gives the same as 1,53. A range may hold a single movie,
  // as in 3-3, but may not run backwards. Spaces and empty items are refused, and so is
  // 99999999999, which doesn't fit in 32 bits.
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
    // A refused text has no marks to look at; reading the empty optional would be undefined.
    if (!selection) continue;
    std::vector<int> marked;
    // Index i stands for movie i + 1. Entries must be exactly 0 or 1, not merely zero or nonzero.
    for (int i = 0; i < kMovieCount; ++i) {
      if ((*selection)[i] == 1) marked.push_back(i + 1);
      EXPECT_TRUE((*selection)[i] == 0 || (*selection)[i] == 1);
    }
    EXPECT_EQ(marked, c.marked) << c.text;
  }
  auto all = ParseMovieSelection("all");
  ASSERT_TRUE(all);
  for (int32_t mark : *all) EXPECT_EQ(mark, 1);
}

TEST(CommandLine, OptionsAndErrors) {
  CommandLine line;
  EXPECT_EQ(ParseCommandLine({"-d", "x.iso", "--output=out", "--names", "ja", "-q", "1-3"}, line),
            "");
  EXPECT_EQ(*line.disc, "x.iso");
  EXPECT_EQ(line.output, "out");
  EXPECT_EQ(*line.names, "ja");
  EXPECT_TRUE(line.quiet);
  EXPECT_EQ(line.movies, "1-3");

  const std::vector<std::vector<std::string>> errors = {
      {},                      // no movies
      {"1", "2"},              // two operands
      {"--names", "de", "1"},  // no such language
      {"--disc"},              // value missing
      {"--frobnicate", "1"},   // unknown option
      {"-o", "", "1"},         // empty value
  };
  for (const auto& arguments : errors) {
    CommandLine rejected;
    EXPECT_NE(ParseCommandLine(arguments, rejected), "") << ::testing::PrintToString(arguments);
  }
  // Each of these is accepted without a movie operand, although an empty command line is an error.
  for (const char* alone : {"--list", "-l", "--drives", "--help", "--version", "--info"}) {
    CommandLine accepted;
    EXPECT_EQ(ParseCommandLine({alone}, accepted), "") << alone;
  }
}

TEST(Options, ValuesFlagsAndOperands) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
    std::string value;  // what --value took
    bool flag;
    std::vector<std::string> operands;
  };
  // --value=c=d is split at the first equals sign only, and a lone - is an operand. An empty text
  // is a value for --value but counts as missing for --number. --flag=1 is unknown as a whole,
  // because a flag takes no value.
  const Case cases[] = {
      {{"--value", "a", "x", "-f", "y"}, "", "a", true, {"x", "y"}},
      {{"-v", "b"}, "", "b", false, {}},
      {{"--value=c=d", "-"}, "", "c=d", false, {"-"}},
      {{"--value", ""}, "", "", false, {}},
      {{"--value"}, "option --value needs a value", "", false, {}},
      {{"--number", ""}, "option --number needs a value", "", false, {}},
      {{"--number", "x"}, "bad value for --number", "", false, {}},
      {{"--flag=1"}, "unknown option --flag=1", "", false, {}},
      {{"-x"}, "unknown option -x", "", false, {}},
  };
  for (const Case& c : cases) {
    std::string value;
    bool flag = false;
    // The options write into value and flag, so both are made anew for each case. The last
    // argument of --value lets it take an empty text; --number has no short form, and its function
    // accepts nothing but 1.
    const std::vector<Option> options = {
        Valued("--value", "-v", Store(value), true),
        Valued("--number", nullptr, [](const std::string& text) { return text == "1"; }),
        Flag("--flag", "-f", flag),
    };
    std::vector<std::string> operands;
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(ParseOptions(c.arguments, options, operands), c.error);
    // After an error the values and operands aren't checked, so the table leaves them empty.
    if (!c.error.empty()) continue;
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(operands, c.operands);
  }
}

// The last argument is the bar's width: 5 of 10 frames fill 5 of 10 places. With a total of 0
// there is no share to work out, and the title stands alone.
TEST(ProgressLine, BarFollowsTheFrames) {
  EXPECT_EQ(ProgressLine("05: Kimahri's Challenge", 5, 10, 10),
            "05: Kimahri's Challenge  5/10 [#####.....]");
  EXPECT_EQ(ProgressLine("01: Zanarkand", 10, 10, 4), "01: Zanarkand  10/10 [####]");
  EXPECT_EQ(ProgressLine("01: Zanarkand", 0, 0, 4), "01: Zanarkand");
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
  // In the second case 23 has passed 16 and is drawn, 25 passes nothing new, 39 has passed 32, and
  // 40 is the end. In the third, 35 passes both 16 and 32 but is drawn once. A first count of 7 or
  // 3 isn't drawn, while 1 is.
  const Case cases[] = {
      {everyRecord, {1, 16, 32, 40}},
      {{0, 7, 9, 23, 25, 39, 40}, {23, 39, 40}},
      {{0, 3, 35, 40}, {35, 40}},
  };
  for (const Case& c : cases) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    TerminalUi ui(stream, true);
    ui.SetStatusLine(1, "Extracting... 01: Zanarkand");
    for (uint32_t done : c.shown) {
      ui.ShowProgress(
          {.movie = 1, .position = 1, .movieCount = 1, .framesDone = done, .frameTotal = 40});
    }
    // text and size are sure to be up to date only after a flush or close, so the output is copied
    // after this. The buffer then belongs to the test, which frees it.
    std::fclose(stream);
    std::string output(text, size);
    std::free(text);
    std::vector<uint32_t> drawn;
    // The two spaces pick out the titles that a count follows. They make the searched text 11
    // characters long, so the number starts at + 11, and stoul stops at the slash: 16/40 gives 16.
    for (size_t at = 0; (at = output.find("Zanarkand  ", at)) != std::string::npos; ++at) {
      drawn.push_back(static_cast<uint32_t>(std::stoul(output.substr(at + 11))));
    }
    EXPECT_EQ(drawn, c.drawn) << output;
  }
}

}  // namespace
}  // namespace reelout::cli
