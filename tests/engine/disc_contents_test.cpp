// A disc's contents from the frame indexes alone.

#include "engine/disc_contents.h"

#include <gtest/gtest.h>

#include "drive/image/image_drive.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdisc/disc_image.h"

namespace reelout {
namespace {

// Writes two movies into a disc image, reads frame counts, byte totals and durations back through
// ReadDiscContents, then narrows the same read with a selection and cuts it off with a stop flag.
// The edition record supplies both the sectors where the movies are written and the rate that
// turns frames into seconds. The image is closed before the drive is built on it.
constexpr uint32_t kPalEdition = 2245200;

TEST(DiscContents, EachMovieFromItsIndexAtTheEditionsRate) {
  const DiscEdition* edition = FindDiscEdition(kPalEdition);
  ASSERT_NE(edition, nullptr);
  ASSERT_TRUE(edition->isPal);
  testing::TempDir dir;
  const std::filesystem::path image = dir.Path() / "disc.iso";
  mkdisc::DiscImage disc;
  ASSERT_TRUE(disc.Create(image, kPalEdition, "FINAL_FANTASY_X"));
  // An index of 700 records takes two sectors.
  ASSERT_TRUE(disc.WriteMovie(edition->startSectors[4],
                              mkdisc::Records(700, std::vector<uint8_t>(300, 1))));
  ASSERT_TRUE(disc.WriteMovie(edition->startSectors[52], mkdisc::Records(3, {1, 2, 3, 4})));
  ASSERT_TRUE(disc.Close());
  CImageDrive drive(image);

  const DiscContents all = ReadDiscContents(drive, *edition);
  EXPECT_FALSE(all.stopped);
  const MovieContents& fifth = all.movies[4];
  EXPECT_EQ(fifth.frames, 700u);
  EXPECT_EQ(fifth.bytes, 700u * 300u);
  // PAL plays 25 frames a second: 700 / 25 = 28.0.
  EXPECT_DOUBLE_EQ(fifth.seconds, 28.0);
  EXPECT_FALSE(fifth.HasNoFrames());
  EXPECT_EQ(all.movies[52].frames, 3u);
  EXPECT_EQ(all.movies[52].bytes, 12u);
  EXPECT_TRUE(all.movies[0].read);
  // Movie 0 was never written: its index was read and found empty, which differs from not being
  // read, as with movie 4 below.
  EXPECT_TRUE(all.movies[0].HasNoFrames());

  MovieSelection only{};
  only[52] = 1;
  const DiscContents one = ReadDiscContents(drive, *edition, &only);
  EXPECT_FALSE(one.movies[4].read);
  EXPECT_FALSE(one.movies[4].HasNoFrames());
  EXPECT_EQ(one.movies[52].frames, 3u);

  StopFlag stop;
  stop.Request();
  const DiscContents stopped = ReadDiscContents(drive, *edition, nullptr, &stop);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(stopped.movies[0].read);
}

}  // namespace
}  // namespace reelout
