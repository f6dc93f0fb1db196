// reelout-cli on a disk that fails: the k-th write, seek, flush, close or rename of its files
// fails, for every k that a short movie reaches. The failure is reported, the movie's files are
// removed, nothing is left under a final name, and the program neither crashes nor hangs.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/catalogue.h"
#include "tests/cli/cli_runner.h"
#include "tests/engine/job_fixture.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kNtscEdition = 2210704;

class OutputFailure : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    mkdisc::DiscImage disc;
    ASSERT_TRUE(disc.Create(image_, kNtscEdition, "FINAL_FANTASY_X"));
    ASSERT_TRUE(disc.WriteMovie(FindDiscEdition(kNtscEdition)->startSectors[0], TinyMovie(7)));
    ASSERT_TRUE(disc.Close());
  }

  // One job with calls of `kind` failing from the k-th on (0: none fails); the count of such
  // calls the program made.
  long Extract(const std::string& kind, long k, CliResult& result) {
    fs::path count = dir_ / "count";
    std::string environment = "LANG=C LD_PRELOAD=" + std::string(REELOUT_FAILING_STDIO) +
                              " ASAN_OPTIONS=verify_asan_link_order=0:${ASAN_OPTIONS:-}" +
                              " REELOUT_FAIL=" + kind + " REELOUT_FAIL_AT=" + std::to_string(k) +
                              " REELOUT_FAIL_COUNT=" + count.string();
    result = Cli("-q --jobs 1 -d " + image_.string() + " -o " + out_.string() + " 1", environment);
    return std::atol(Slurp(count).c_str());
  }

  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path image_ = dir_ / "disc.iso";
  fs::path out_ = dir_ / "out";
};

TEST_F(OutputFailure, EveryFailingCallIsReportedAndRemovesTheMoviesFiles) {
  for (const char* kind : {"write", "seek", "flush", "close", "rename"}) {
    SCOPED_TRACE(kind);
    CliResult result;
    fs::remove_all(out_);
    long calls = Extract(kind, 0, result);
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_GT(calls, 0) << "the program makes no " << kind << " call on its files";
    for (long k = 1; k <= calls; ++k) {
      SCOPED_TRACE("failing from call " + std::to_string(k) + " of " + std::to_string(calls));
      fs::remove_all(out_);
      Extract(kind, k, result);
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find("Movie 01 stopped: could not write "), std::string::npos)
          << result.err;
      EXPECT_NE(result.err.find("Its files were removed."), std::string::npos) << result.err;
      EXPECT_TRUE(OutputFiles().empty()) << result.err;
    }
  }
}

// Names the program would write under first are taken: a link planted where the video's
// temporary file would go, and a stale file where the sound's would. Neither is followed nor
// touched, and the movie still arrives whole under its final names.
TEST_F(OutputFailure, TakenTemporaryNamesAreLeftAlone) {
  fs::create_directories(out_);
  fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "someone else's";
  fs::create_symlink(victim, out_ / "Zanarkand.m2v.part");
  std::ofstream(out_ / "Zanarkand.wav.part") << "stale";
  CliResult result;
  Extract("none", 0, result);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Slurp(victim), "someone else's");
  EXPECT_TRUE(fs::is_symlink(out_ / "Zanarkand.m2v.part"));
  EXPECT_EQ(Slurp(out_ / "Zanarkand.wav.part"), "stale");
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Zanarkand.m2v", "Zanarkand.m2v.part",
                                                     "Zanarkand.wav", "Zanarkand.wav.part"}));
  std::vector<uint8_t> video = ReadFile(out_ / "Zanarkand.m2v");
  ASSERT_GE(video.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(video.end() - 4, video.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB7}));
  std::vector<uint8_t> sound = ReadFile(out_ / "Zanarkand.wav");
  ASSERT_EQ(sound.size(), 44u + 7 * 1024);
  EXPECT_EQ(Load32(sound, 40), 7u * 1024);
}

}  // namespace
}  // namespace reelout
