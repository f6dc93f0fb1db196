// Ctrl+C delivered to a running reelout-cli on a terminal: the job stops at the next frame, says
// how it ended, exits with 130, and the movie finished before it stays whole.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>

#include "engine/catalogue.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/job_fixture.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kNtscEdition = 2210704;
constexpr int kLongMovieRecords = 60000;

struct Terminal {
  pid_t pid = -1;
  int master = -1;
  std::string seen;

  // Reads what the program writes until `text` has appeared or the program has ended.
  bool ReadUntil(const std::string& text, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (seen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char block[4096];
      ssize_t got = read(master, block, sizeof block);
      if (got <= 0) return false;  // the program has closed the terminal
      seen.append(block, static_cast<size_t>(got));
    }
    return true;
  }
  void ReadToEnd() { ReadUntil(std::string(1, '\0'), std::chrono::seconds(60)); }
};

// The lines of a redrawing terminal as they were left on screen.
std::vector<std::string> ScreenLines(const std::string& output) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < output.size(); ++i) {
    if (output.compare(i, 4, "\r\033[K") == 0) {
      lines.back().clear();
      i += 3;
    } else if (output[i] == '\r') {
      if (i + 1 < output.size() && output[i + 1] == '\n') continue;
      lines.back().clear();
    } else if (output[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += output[i];
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

class Interrupt : public CliTest {
 protected:
  // An image whose movies 1, 2, ... hold tiny movies of these many records.
  fs::path Master(const std::vector<int>& records) {
    fs::path image = dir_ / "disc.iso";
    mkdisc::DiscImage disc;
    EXPECT_TRUE(disc.Create(image, kNtscEdition, "FINAL_FANTASY_X"));
    const DiscEdition* edition = FindDiscEdition(kNtscEdition);
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_TRUE(disc.WriteMovie(edition->startSectors[i], TinyMovie(records[i])));
    }
    EXPECT_TRUE(disc.Close());
    return image;
  }

  // Runs reelout-cli on a terminal, presses Ctrl+C once `shown` has appeared and reads to the
  // end; false when the program ended before it appeared. status: how the program ended.
  bool InterruptWhenShown(const fs::path& image, const fs::path& out, const char* jobs,
                          const char* movies, const std::string& shown, Terminal& terminal,
                          int& status) {
    terminal.pid = forkpty(&terminal.master, nullptr, nullptr, nullptr);
    if (terminal.pid < 0) return false;
    if (terminal.pid == 0) {
      // At the lowest priority the program runs behind this test, so that on a busy machine
      // the key comes while the job still has work to stop, not after it has ended.
      if (nice(19) == -1) _exit(126);
      setenv("LANG", "C", 1);
      std::string program = Program("cli/reelout-cli").string();
      execl(program.c_str(), program.c_str(), "-d", image.c_str(), "-o", out.c_str(), "--names",
            "en", "--jobs", jobs, movies, static_cast<char*>(nullptr));
      _exit(127);
    }
    bool running = terminal.ReadUntil(shown, std::chrono::seconds(60));
    kill(terminal.pid, SIGINT);
    terminal.ReadToEnd();
    waitpid(terminal.pid, &status, 0);
    close(terminal.master);
    return running;
  }
};

TEST_F(Interrupt, CtrlCStopsTheJobAtTheNextFrame) {
  fs::path image = Master({5, kLongMovieRecords});
  fs::path out = dir_ / "out";

  std::string secondMovie = "02: " + std::string(MovieName(movieNamesEnglish, 1));
  Terminal terminal;
  int status = 0;
  bool running = InterruptWhenShown(image, out, "1", "1,2",
                                    secondMovie + "  1/" + std::to_string(kLongMovieRecords),
                                    terminal, status);
  ASSERT_TRUE(running) << terminal.seen;

  ASSERT_TRUE(WIFEXITED(status)) << terminal.seen;
  EXPECT_EQ(WEXITSTATUS(status), 130) << terminal.seen;
  std::vector<std::string> lines = ScreenLines(terminal.seen);
  ASSERT_FALSE(lines.empty());
  // The outcome, then the progress line as the job left it, short of the long movie's end.
  ASSERT_GE(lines.size(), 2u) << terminal.seen;
  EXPECT_EQ(lines[lines.size() - 2], "Incomplete: 02.") << terminal.seen;
  EXPECT_EQ(lines.back().rfind(secondMovie, 0), 0u) << terminal.seen;
  const std::string longMovieEnd = ' ' + std::to_string(kLongMovieRecords) + '/';
  EXPECT_EQ(lines.back().find(longMovieEnd), std::string::npos) << "the long movie ran to its end";

  std::vector<uint8_t> video = ReadFile(out / "Zanarkand.m2v");
  ASSERT_GE(video.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(video.end() - 4, video.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB7}));
  std::vector<uint8_t> sound = ReadFile(out / "Zanarkand.wav");
  ASSERT_EQ(sound.size(), 44u + 5 * 1024);
  EXPECT_EQ(Load32(sound, 40), 5u * 1024);
  EXPECT_EQ(Load32(sound, 4), 36u + 5 * 1024);
}

// With several workers the movies after the one stopped are never passed on: one a worker
// finished leaves nothing, and the files of an earlier run under its names stay as they were.
// Ctrl+C comes with the first line the job shows; a busy machine may take the job into its
// second movie by then, so the test asks for what a serial run stopped in either leaves.
TEST_F(Interrupt, CtrlCStopsEveryWorker) {
  fs::path image = Master({5, kLongMovieRecords, 5});
  const fs::path whole = dir_ / "whole";
  ASSERT_EQ(
      Cli("-d " + image.string() + " -o " + whole.string() + " --names en --jobs 3 1-3").status, 0);
  fs::path out = dir_ / "out";
  fs::create_directories(out);
  const std::string third = MovieName(movieNamesEnglish, 2);
  for (const char* extension : {".m2v", ".wav"}) {
    std::ofstream(out / (third + extension)) << "an earlier run's";
  }

  Terminal terminal;
  int status = 0;
  bool running =
      InterruptWhenShown(image, out, "3", "1-3",
                         "01: " + std::string(MovieName(movieNamesEnglish, 0)), terminal, status);
  ASSERT_TRUE(running) << terminal.seen;

  ASSERT_TRUE(WIFEXITED(status)) << terminal.seen;
  EXPECT_EQ(WEXITSTATUS(status), 130) << terminal.seen;
  for (const char* extension : {".m2v", ".wav"}) {
    EXPECT_EQ(Slurp(out / (third + extension)), "an earlier run's");
    fs::remove(out / (third + extension));
  }
  std::string failure;
  const std::string listed =
      MoviesStoppedAsSerial({1, 2, 3}, ReadFolder(out), ReadFolder(whole), failure);
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(listed == "01, 02, 03" || listed == "02, 03") << listed;
  std::vector<std::string> lines = ScreenLines(terminal.seen);
  ASSERT_GE(lines.size(), 2u) << terminal.seen;
  EXPECT_EQ(lines[lines.size() - 2], "Incomplete: " + listed + ".") << terminal.seen;
}

}  // namespace
}  // namespace reelout
