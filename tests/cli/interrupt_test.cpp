// Ctrl+C delivered to a running reelout-cli on a terminal: the job stops at the next frame, says
// how it ended, exits with 130, and the movie finished before it stays whole.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <sys/wait.h>
#include <chrono>
#include <cstring>

#include "engine/catalogue.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/job_fixture.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kNtscEdition = 2210704;
constexpr int kLongMovieRecords = 20000;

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

class Interrupt : public CliTest {};

TEST_F(Interrupt, CtrlCStopsTheJobAtTheNextFrame) {
  fs::path image = dir_ / "disc.iso";
  mkdisc::DiscImage disc;
  ASSERT_TRUE(disc.Create(image, kNtscEdition, "FINAL_FANTASY_X"));
  const DiscEdition* edition = FindDiscEdition(kNtscEdition);
  ASSERT_TRUE(disc.WriteMovie(edition->startSectors[0], TinyMovie(5)));
  ASSERT_TRUE(disc.WriteMovie(edition->startSectors[1], TinyMovie(kLongMovieRecords)));
  ASSERT_TRUE(disc.Close());
  fs::path out = dir_ / "out";

  Terminal terminal;
  terminal.pid = forkpty(&terminal.master, nullptr, nullptr, nullptr);
  ASSERT_GE(terminal.pid, 0);
  if (terminal.pid == 0) {
    setenv("LANG", "C", 1);
    std::string program = Program("cli/reelout-cli").string();
    execl(program.c_str(), program.c_str(), "-d", image.c_str(), "-o", out.c_str(), "--names", "en",
          "--jobs", "1", "1,2", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string secondMovie = "02: " + std::string(MovieName(movieNamesEnglish, 1));
  bool running = terminal.ReadUntil(secondMovie + "  1/" + std::to_string(kLongMovieRecords),
                                    std::chrono::seconds(60));
  kill(terminal.pid, SIGINT);
  terminal.ReadToEnd();
  int status = 0;
  ASSERT_EQ(waitpid(terminal.pid, &status, 0), terminal.pid);
  close(terminal.master);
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

}  // namespace
}  // namespace reelout
