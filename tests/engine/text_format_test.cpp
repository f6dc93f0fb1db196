#include "engine/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace reelout {
namespace {

TEST(Format, TextsOfAnyLengthAreWhole) {
  // A path of 700 bytes in a script of three-byte characters: no cut, no half character.
  std::string path;
  while (path.size() < 700) path += "\u6620\u753b/";
  EXPECT_EQ(Format("Cannot create the file \"%s\".", path.c_str()),
            "Cannot create the file \"" + path + "\".");
  EXPECT_EQ(Format("Movie %02d: %u", 7, 12u), "Movie 07: 12");
  EXPECT_EQ(Format("%s", ""), "");
}

}  // namespace
}  // namespace reelout
