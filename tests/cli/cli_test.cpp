// reelout-cli as a user meets it: options, messages and exit statuses.

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "reelout_version.h"
#include "tests/cli/cli_runner.h"
#include "tools/mkdisc/disc_image.h"

namespace reelout {
namespace {

using testing::CliTest;

// Samples the first movie, one in the middle and the last, then counts line ends, so a missing or
// extra line fails too. The locale picks the language unless --names is given: the last check asks
// for English under a Japanese LC_ALL.
TEST_F(CliTest, ListsTheMoviesInTheLocalesLanguage) {
  auto english = Cli("--list");
  EXPECT_EQ(english.status, 0);
  EXPECT_NE(english.out.find("01 : Zanarkand\n"), std::string::npos);
  EXPECT_NE(english.out.find("22 : Nayto Du Ku!\n"), std::string::npos);
  EXPECT_NE(english.out.find("53 : Terra Graviton\n"), std::string::npos);
  EXPECT_EQ(std::count(english.out.begin(), english.out.end(), '\n'), 53);

  EXPECT_NE(Cli("--list", "LANG=ja_JP.UTF-8").out.find("22 : 飛空艇発進！\n"), std::string::npos);
  EXPECT_NE(Cli("--list --names ja").out.find("22 : 飛空艇発進！\n"), std::string::npos);
  EXPECT_NE(Cli("-l --names en", "LC_ALL=ja_JP.UTF-8").out.find("22 : Nayto Du Ku!\n"),
            std::string::npos);
}

// With a disc named, each movie's line tells its length and size, read from its frame index;
// a movie the disc holds no frames of says so.
TEST_F(CliTest, ListsTheDiscsMoviesWithTheirLengthsAndSizes) {
  std::filesystem::path image = dir_ / "disc.iso";
  {
    // The inner block ends the image object's life before the program opens the same file.
    mkdisc::DiscImage disc;
    ASSERT_TRUE(disc.Create(image, 2210704, "FINAL_FANTASY_X"));
    const DiscEdition* edition = FindDiscEdition(2210704);
    // 1830 records of 1000 bytes: a minute and a second of NTSC frames, 1.8 MB.
    ASSERT_TRUE(disc.WriteMovie(edition->startSectors[0],
                                mkdisc::Records(1830, std::vector<uint8_t>(1000, 0x55))));
    // A movie written with no records at all, which the listing must tell apart from one of zero
    // length.
    ASSERT_TRUE(disc.WriteMovie(edition->startSectors[1], mkdisc::Records{}));
    ASSERT_TRUE(disc.Close());
  }
  auto listed = Cli("--list -d " + image.string());
  EXPECT_EQ(listed.status, 0) << listed.err;
  // 1830 frames / 29.97 = 61.06 seconds, shown as 1:01, and 1830 * 1000 bytes = 1.83 million,
  // shown as 1.8 MB.
  EXPECT_NE(listed.out.find("01 : Zanarkand  1:01  1.8 MB\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("02 : Blitzball!  (no frames)\n"), std::string::npos) << listed.out;
  // Still one line for each of the 53 movies, although only two were written to the image.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 53);
  // A disc image has no tray: --eject changes nothing of the job's messages or status.
  auto plain = Cli("-q -d " + image.string() + " -o out 2");
  auto ejected = Cli("-q --eject -d " + image.string() + " -o out 2");
  EXPECT_EQ(ejected.status, plain.status);
  EXPECT_EQ(ejected.err, plain.err);
  // An image that can't be found is reported like an empty drive, with status 1 and nothing else
  // on the error output.
  auto refused = Cli("-l -d " + (dir_ / "missing.iso").string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "DVD isn't inserted.\n");
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
  // In order: no movies, two lists, numbers just outside 1 to 53, a range without an end, an
  // unknown language, an unknown option, and an option without its value. Status 2 keeps these
  // apart from disc errors, which give 1.
  for (const char* arguments : {"", "1 2", "0", "54", "1-", "--names de 1", "--bogus 1", "-d"}) {
    auto result = Cli(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_NE(result.err.find("reelout-cli"), std::string::npos) << arguments;
  }
  auto help = Cli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: reelout-cli"), std::string::npos);
  // Each text is a status number with the first word of its explanation, so the help has to go on
  // naming all five statuses.
  for (const char* status : {"0 every", "1 a disc", "2 a usage", "3 every", "130 after"}) {
    EXPECT_NE(help.out.find(status), std::string::npos) << status;
  }
  EXPECT_EQ(Cli("--version").out, std::string("reelout-cli ") + kVersion + "\n");
}

TEST_F(CliTest, DrivesListsThePlaceholderWithoutDrives) {
  // The expected text depends on the machine having no drive; /dev/sr0 is where Linux puts the
  // first one.
  if (std::filesystem::exists("/dev/sr0")) GTEST_SKIP() << "this machine has an optical drive";
  auto result = Cli("--drives");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "C/DVD-ROM is not available.\n");
}

TEST_F(CliTest, FailedDiscChecks) {
  struct Case {
    // Null means that no image is made, so the program is given a path where no file exists.
    const char* volumeId;
    uint32_t sectors;
    const char* message;
  };
  // Each case fails one check only: the second has a valid size under another volume name, the
  // third the right name with a size two sectors above an edition's. One sector above would still
  // be accepted.
  const Case cases[] = {
      {nullptr, 0, "DVD isn't inserted.\n"},
      {"FINAL_FANTASY", 2210704, "It's not FFX disc.\n"},
      {"FINAL_FANTASY_X", 2210706, "Invalid disc size.\n"},
  };
  std::filesystem::path image = dir_ / "disc.iso";
  for (const Case& c : cases) {
    // Removes the image of the case before, so each case starts without a file.
    std::filesystem::remove(image);
    if (c.volumeId) {
      mkdisc::DiscImage disc;
      ASSERT_TRUE(disc.Create(image, c.sectors, c.volumeId));
    }
    // Asking about the disc and extracting from it must both refuse it with the same message.
    for (const char* command : {" --info", " -o out all"}) {
      auto result = Cli("-d " + image.string() + command);
      EXPECT_EQ(result.status, 1) << c.message << command;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Movie 1 would be the first file of "all", so its absence shows that the refusal came before
    // any movie was written.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Zanarkand.m2v"));
  }
}

TEST_F(CliTest, InfoNamesTheEdition) {
  struct Case {
    uint32_t sectors;
    const char* edition;
  };
  // Three of the four sizes are one sector above the edition they must be matched to; 2238353, for
  // instance, is reported as 2238352.
  const Case cases[] = {
      {2238353, "Edition: 2238352 sectors, NTSC (29.97 frames/s), AC-3 audio\n"},
      {2210704, "Edition: 2210704 sectors, NTSC (29.97 frames/s), no AC-3 audio\n"},
      {2201281, "Edition: 2201280 sectors, NTSC (29.97 frames/s), no AC-3 audio\n"},
      {2245201, "Edition: 2245200 sectors, PAL (25 frames/s), no AC-3 audio\n"},
  };
  std::filesystem::path image = dir_ / "disc.iso";
  for (const Case& c : cases) {
    mkdisc::DiscImage disc;
    ASSERT_TRUE(disc.Create(image, c.sectors, "FINAL_FANTASY_X"));
    ASSERT_TRUE(disc.Close());
    auto result = Cli("--info -d " + image.string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.edition), std::string::npos) << result.out;
  }
}

TEST_F(CliTest, MkdiscRefusesAMovieThatWouldGrowTheImage) {
  // Index 52 is movie 53. An image ending one sector after its start has no room for twelve
  // frames, while 200 sectors are enough for pictures this small.
  const uint32_t start = discEditions[0].startSectors[52];
  for (uint32_t sectors : {start + 1, start + 200}) {
    const std::filesystem::path image = dir_ / "disc.iso";
    std::string command = Program("tools/mkdisc/mkdisc").string() + " --output " + image.string() +
                          " --movies 53 --frames 12 --width-mb 2 --height-mb 2" + " --sectors " +
                          std::to_string(sectors) + " >/dev/null 2>" + (dir_ / "stderr").string();
    // system() returns a wait status rather than the exit code. A program ended by a signal
    // becomes -1 here, which matches neither expected value.
    int raw = std::system(command.c_str());
    const bool fits = sectors == start + 200;
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fits ? 0 : 1) << sectors;
    std::string err = Slurp(dir_ / "stderr");
    // Compares two truths, so the message has to appear when the movie doesn't fit and has to be
    // absent when it does.
    EXPECT_EQ(err.find("mkdisc: movie 53: ") == 0 &&
                  err.find("beyond the image's end") != std::string::npos,
              !fits)
        << err;
    // The file keeps its size in both cases. The product is taken in 64 bits because a disc passes
    // 4 GiB: 2210704 * 2048 = 4527521792.
    EXPECT_EQ(std::filesystem::file_size(image), uint64_t{sectors} * 2048);
  }
}

// Movies 44 and 45 of the first edition lie closest together (2786 sectors): too many frames
// for the first would overwrite the second's start. Repeated pictures master a long movie
// quickly and still extract whole.
TEST_F(CliTest, MkdiscRefusesAMovieThatRunsIntoTheNext) {
  struct Case {
    int frames;
    int status;
  };
  // 2400 frames must be refused; 48 must fit and then extract without an error.
  for (const Case& c : {Case{2400, 1}, Case{48, 0}}) {
    const std::filesystem::path image = dir_ / "disc.iso";
    std::string command = Program("tools/mkdisc/mkdisc").string() + " --output " + image.string() +
                          " --movies 44,45 --repeat 8 --width-mb 2 --height-mb 2 --frames " +
                          std::to_string(c.frames) + " >/dev/null 2>" + (dir_ / "stderr").string();
    int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << c.frames;
    const std::string err = Slurp(dir_ / "stderr");
    // Position 0 means that the complaint is the first thing on the error output and names the
    // movie that is too long, not the one it would overwrite.
    EXPECT_EQ(err.find("mkdisc: movie 44: ") == 0 &&
                  err.find("reach into movie 45 at sector") != std::string::npos,
              c.status != 0)
        << err;
    // A refused movie leaves nothing to extract.
    if (c.status != 0) continue;
    auto result = Cli("--quiet -d " + image.string() + " -o " + (dir_ / "out").string() + " 44");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Done!"), std::string::npos) << result.err;
  }
}

TEST_F(CliTest, NoDriveAndNoImage) {
  // With a drive present the program would have a disc source to try, and the expected message
  // would not come.
  if (std::filesystem::exists("/dev/sr0")) GTEST_SKIP() << "this machine has an optical drive";
  auto result = Cli("-o out all");
  // Status 1 and not 2, since the command line itself is well formed and only the drive is
  // lacking.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("No CD/DVD drive found"), std::string::npos);
}

}  // namespace
}  // namespace reelout
