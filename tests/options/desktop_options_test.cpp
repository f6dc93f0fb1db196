/*
 * Runs one table of command lines through ParseDesktopOptions for both desktop programs and
 * compares the results with the same expected values. The Windows result also goes through
 * StartSettings, so its paths and job count are checked as the window receives them. The
 * screenshot option, where the two programs differ, has a test of its own.
 */
#include "options/desktop_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/desktop/desktop_settings.h"

namespace reelout::options {
namespace {

// The expected result, with an empty string or 0 for what was not given. Cases fill it in member
// order and leave off the tail they do not need.
struct Taken {
  std::string image = "";
  std::string output = "";
  int jobs = 0;
  std::string names = "";
  std::string error = "";
};

// The same command lines mean the same to both desktop programs, and their window starts with
// the paths they name.
TEST(DesktopOptions, BothProgramsTakeEverySpellingAndStartWithTheDefaultForWhatTheyRefuse) {
  struct Case {
    std::vector<std::string> arguments;
    Taken taken;
  };
  const std::string badCount = "--jobs takes a number from 1 to 256";
  // A refused value does not stop the parsing: after --jobs=0 the image is still taken. A missing
  // value does: game.iso after an empty --output= is not. Only the first equals sign separates, so
  // --output=out=1 gives out=1. An unknown option takes no value, which leaves shots as the image.
  const Case cases[] = {
      {{}, {}},
      {{"game.iso"}, {"game.iso"}},
      {{"\xE7\x94\xBB\xE5\x83\x8F.iso"}, {"\xE7\x94\xBB\xE5\x83\x8F.iso"}},
      {{"--output", "out", "game.iso"}, {"game.iso", "out"}},
      {{"game.iso", "-o", "out dir"}, {"game.iso", "out dir"}},
      {{"--output=out=1", "game.iso"}, {"game.iso", "out=1"}},
      {{"--jobs=4", "game.iso"}, {"game.iso", "", 4}},
      {{"--jobs", "4"}, {"", "", 4}},
      {{"-j4", "game.iso"}, {"game.iso", "", 4}},
      {{"game.iso", "-j", "256", "-o", "out"}, {"game.iso", "out", 256}},
      {{"--names=en", "game.iso"}, {"game.iso", "", 0, "en"}},
      {{"--jobs=0", "game.iso"}, {"game.iso", "", 0, "", badCount}},
      {{"--jobs", "257"}, {"", "", 0, "", badCount}},
      {{"game.iso", "-j", "x"}, {"game.iso", "", 0, "", badCount}},
      {{"--jobs=+3"}, {"", "", 0, "", badCount}},
      {{"--names", "de"}, {"", "", 0, "", "--names takes ja or en"}},
      {{"--bogus", "game.iso"}, {"game.iso", "", 0, "", "unknown option --bogus"}},
      {{"--output"}, {"", "", 0, "", "option --output needs a value"}},
      {{"--output=", "game.iso"}, {"", "", 0, "", "option --output needs a value"}},
      {{"--screenshot", "shots"}, {"shots", "", 0, "", "unknown option --screenshot"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const DesktopOptions windows = ParseDesktopOptions(c.arguments, DesktopProgram::kWin32);
    const DesktopSettings start = StartSettings(windows);
    // Going through u8string makes the path read the bytes as UTF-8 on each platform; from a plain
    // string, Windows would use its code page and the non-ASCII name could come out different.
    EXPECT_EQ(start.imagePath,
              std::filesystem::path(std::u8string(c.taken.image.begin(), c.taken.image.end())));
    EXPECT_EQ(start.outputFolder, std::filesystem::path(c.taken.output));
    EXPECT_EQ(start.jobs, c.taken.jobs);
    EXPECT_EQ(windows.names.value_or(""), c.taken.names);
    EXPECT_EQ(windows.error, c.taken.error);
    // The Qt program accepts this option, so the expected values hold for Windows alone.
    if (c.arguments.size() > 0 && c.arguments[0] == "--screenshot") continue;
    const DesktopOptions qt = ParseDesktopOptions(c.arguments, DesktopProgram::kQt);
    EXPECT_EQ(qt.imagePath, c.taken.image);
    EXPECT_EQ(qt.output, c.taken.output);
    // 0 can stand for unset because the command line refuses it as a count.
    EXPECT_EQ(qt.jobs.value_or(0), c.taken.jobs);
    EXPECT_EQ(qt.names.value_or(""), c.taken.names);
    EXPECT_EQ(qt.error, c.taken.error);
  }
}

TEST(DesktopOptions, OnlyTheQtProgramTakesAScreenshotFolder) {
  const DesktopOptions qt =
      ParseDesktopOptions({"--screenshot=shots", "game.iso"}, DesktopProgram::kQt);
  EXPECT_EQ(qt.screenshotFolder, "shots");
  EXPECT_EQ(qt.imagePath, "game.iso");
  EXPECT_EQ(qt.error, "");
  const DesktopOptions windows =
      ParseDesktopOptions({"--screenshot", "shots"}, DesktopProgram::kWin32);
  EXPECT_EQ(windows.screenshotFolder, "");
  EXPECT_EQ(windows.error, "unknown option --screenshot");
}

}  // namespace
}  // namespace reelout::options
