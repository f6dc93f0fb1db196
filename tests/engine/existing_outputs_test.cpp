// The files a start would overwrite, which the desktop programs ask about first.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <string>

#include "engine/existing_outputs.h"

namespace reelout {
namespace {

TEST(FindExistingOutputs, OnlyTheMarkedMoviesFilesThatStandThere) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("existing-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto touch = [&](const std::string& name) {
    std::ofstream(folder / std::u8string(name.begin(), name.end())) << "x";
  };
  const std::string first = MovieName(movieNamesJapanese, 0);
  const std::string third = MovieName(movieNamesJapanese, 2);
  touch(first + ".wav");
  touch(first + ".ac3");
  touch(third + ".m2v");
  touch(third + ".mkv");
  touch(std::string(MovieName(movieNamesJapanese, 1)) + ".m2v");  // not marked
  std::filesystem::create_directories(folder / "sub");

  MovieSelection selection{};
  selection[0] = selection[2] = selection[3] = 1;
  const ExistingOutputs found = FindExistingOutputs(folder, movieNamesJapanese, selection);
  EXPECT_EQ(found.files,
            (std::vector<std::string>{first + ".wav", first + ".ac3", third + ".m2v"}));
  EXPECT_EQ(found.movies, (std::vector<int>{0, 2}));
  // A Matroska file stands in the way of a job that writes one, and only of such a job.
  EXPECT_EQ(FindExistingOutputs(folder, movieNamesJapanese, selection, FileChoice::kMatroska).files,
            std::vector<std::string>{third + ".mkv"});
  EXPECT_EQ(
      FindExistingOutputs(folder, movieNamesJapanese, selection, FileChoice::kBoth).files,
      (std::vector<std::string>{first + ".wav", first + ".ac3", third + ".m2v", third + ".mkv"}));
  EXPECT_TRUE(FindExistingOutputs(folder / "missing", movieNamesJapanese, selection).files.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace reelout
