/*
 * Checks how the window's settings come about and are kept. Start values are taken from the
 * command line first, then the store, then the defaults; the setters clean what they are given and
 * pass it on to the store. A store in memory lets the tests see both the strings kept and the
 * number of writes. The settings also work with no store at all.
 */
#include "ui/desktop/desktop_settings.h"

#include <gtest/gtest.h>

#include "engine/job_thread.h"
#include "tests/desktop/fake_desktop.h"

namespace reelout {
namespace {

TEST(WindowSettings, StartsFromTheCommandLineOrTheDefaults) {
  const WindowSettings given({"disc.iso", "/tmp/out/./movies/", 3}, movieNamesEnglish);
  EXPECT_EQ(given.ImagePath(), "disc.iso");
  EXPECT_EQ(given.OutputFolder(), "/tmp/out/movies");
  EXPECT_EQ(given.JobCount(), 3);
  // The addresses are compared: the settings refer to the caller's table and hold no copy, so the
  // table must outlive them.
  EXPECT_EQ(&given.Names(), &movieNamesEnglish);

  const WindowSettings none({}, movieNamesJapanese);
  EXPECT_EQ(none.OutputFolder(), std::filesystem::current_path());
  EXPECT_EQ(none.JobCount(), DefaultJobCount());
  // Until the user chooses, a job writes the files it always has.
  EXPECT_EQ(none.Files(), FileChoice::kParts);
}

TEST(WindowSettings, TheFolderIsAbsoluteAndTheJobCountWithinItsRange) {
  WindowSettings settings({}, movieNamesEnglish);
  struct Folder {
    std::filesystem::path chosen, kept;
  };
  // The root stays "/" although a trailing separator is otherwise dropped, and a relative folder
  // is resolved against the current directory.
  for (const Folder& c : {Folder{"/a/b/../c", "/a/c"}, Folder{"/", "/"},
                          Folder{"out", std::filesystem::current_path() / "out"}}) {
    settings.SetOutputFolder(c.chosen);
    EXPECT_EQ(settings.OutputFolder(), c.kept) << c.chosen;
  }
  struct Count {
    int asked, kept;
  };
  for (const Count& c :
       {Count{0, 1}, Count{-4, 1}, Count{1, 1}, Count{8, 8}, Count{kMaxJobCount, kMaxJobCount},
        Count{kMaxJobCount + 1, kMaxJobCount}}) {
    settings.SetJobCount(c.asked);
    EXPECT_EQ(settings.JobCount(), c.kept) << c.asked;
  }
}

// What the command line leaves open comes from the store, what cannot be read back there counts
// as nothing, and the start writes nothing.
TEST(WindowSettings, TheCommandLineOverridesWhatIsRememberedAndTheStartIsNotRemembered) {
  const std::map<std::string, std::string> remembered{{"OutputFolder", "/srv/movies"},
                                                      {"MoviesAtOnce", "6"},
                                                      {"Files", "both"},
                                                      {"EjectWhenDone", "1"}};
  // Each value fails in its own way: a relative folder, a count above the maximum, an unknown
  // word, a flag other than 1. The 300 gives the default count, not the maximum to which
  // SetJobCount would cut it.
  const std::map<std::string, std::string> unreadable{{"OutputFolder", "movies"},
                                                      {"MoviesAtOnce", "300"},
                                                      {"Files", "mkv"},
                                                      {"EjectWhenDone", "yes"}};
  struct Case {
    const char* name;
    std::map<std::string, std::string> stored;
    DesktopSettings start;
    std::filesystem::path folder;
    int jobs;
    FileChoice files;
    bool eject = false;
  };
  const Case cases[] = {
      {"nothing remembered",
       {},
       {},
       std::filesystem::current_path(),
       DefaultJobCount(),
       FileChoice::kParts},
      {"remembered", remembered, {}, "/srv/movies", 6, FileChoice::kBoth, true},
      {"the command line wins",
       remembered,
       {{}, "/tmp/out", 2},
       "/tmp/out",
       2,
       FileChoice::kBoth,
       true},
      {"unreadable",
       unreadable,
       {},
       std::filesystem::current_path(),
       DefaultJobCount(),
       FileChoice::kParts},
      {"jobs of 0",
       {{"MoviesAtOnce", "0"}},
       {},
       std::filesystem::current_path(),
       DefaultJobCount(),
       FileChoice::kParts},
  };
  for (const Case& c : cases) {
    testing::FakeStore store;
    // Filled directly, not through Write, so the write count stays 0 unless the constructor stores
    // something.
    store.values = c.stored;
    const WindowSettings settings(c.start, movieNamesEnglish, &store);
    EXPECT_EQ(settings.OutputFolder(), c.folder) << c.name;
    EXPECT_EQ(settings.JobCount(), c.jobs) << c.name;
    EXPECT_EQ(settings.Files(), c.files) << c.name;
    EXPECT_EQ(settings.EjectWhenDone(), c.eject) << c.name;
    EXPECT_EQ(store.writes, 0) << c.name;
  }
}

TEST(WindowSettings, WhatTheUserChoosesIsRememberedForTheNextRun) {
  testing::FakeStore store;
  {
    // The start values go unstored. What the setters store is the cleaned value, so ".." is
    // resolved and a count of kMaxJobCount + 9 arrives as 256. The block ends the first run before
    // the store is looked at.
    WindowSettings settings({{}, "/tmp/given", 3}, movieNamesEnglish, &store);
    settings.SetOutputFolder("/tmp/a/../chosen");
    settings.SetJobCount(kMaxJobCount + 9);
    settings.SetFiles(FileChoice::kMatroska);
    settings.SetEjectWhenDone(true);
  }
  EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"OutputFolder", "/tmp/chosen"},
                                                              {"MoviesAtOnce", "256"},
                                                              {"Files", "matroska"},
                                                              {"EjectWhenDone", "1"}}));
  const WindowSettings next({}, movieNamesEnglish, &store);
  EXPECT_EQ(next.OutputFolder(), "/tmp/chosen");
  EXPECT_EQ(next.JobCount(), kMaxJobCount);
  EXPECT_EQ(next.Files(), FileChoice::kMatroska);
  EXPECT_TRUE(next.EjectWhenDone());
}

}  // namespace
}  // namespace reelout
