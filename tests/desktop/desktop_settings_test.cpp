#include "ui/desktop/desktop_settings.h"

#include <gtest/gtest.h>

#include "engine/job_thread.h"

namespace reelout {
namespace {

TEST(WindowSettings, StartsFromTheCommandLineOrTheDefaults) {
  const WindowSettings given({"disc.iso", "/tmp/out/./movies/", 3}, movieNamesEnglish);
  EXPECT_EQ(given.ImagePath(), "disc.iso");
  EXPECT_EQ(given.OutputFolder(), "/tmp/out/movies");
  EXPECT_EQ(given.JobCount(), 3);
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

}  // namespace
}  // namespace reelout
