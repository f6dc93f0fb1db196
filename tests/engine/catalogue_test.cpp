/*
 * Checks the tables that tell disc editions apart and name the movies. A sector count leads to an
 * edition with its flags and start sectors, and a Windows language id picks the Japanese or the
 * English movie names. POSIX style locale names are tested for Japanese separately. The functions
 * are plain lookups and need no setup.
 */
#include "engine/catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace reelout {
namespace {

TEST(Catalogue, EditionsAcceptTheirCountAndOneMore) {
  struct Case {
    uint32_t count;
    uint32_t edition;  // 0: none
  };
  // Counts one below or two above an edition, such as 2201279 and 2201282 around 2201280, find
  // nothing.
  const Case cases[] = {
      {2238352, 2238352}, {2238353, 2238352}, {2238351, 0}, {2210704, 2210704}, {2210705, 2210704},
      {2201280, 2201280}, {2201281, 2201280}, {2201279, 0}, {2201282, 0},       {2245200, 2245200},
      {2245201, 2245200}, {2245202, 0},       {0, 0},       {UINT32_MAX, 0},
  };
  for (const Case& c : cases) {
    const DiscEdition* edition = FindDiscEdition(c.count);
    EXPECT_EQ(edition ? edition->sectorCount : 0u, c.edition) << c.count;
  }
}

TEST(Catalogue, EditionFlagsAndStartSectors) {
  EXPECT_TRUE(FindDiscEdition(2238352)->hasAc3);
  EXPECT_FALSE(FindDiscEdition(2238352)->isPal);
  EXPECT_TRUE(FindDiscEdition(2245200)->isPal);
  EXPECT_FALSE(FindDiscEdition(2245200)->hasAc3);
  EXPECT_FALSE(FindDiscEdition(2210704)->hasAc3 || FindDiscEdition(2210704)->isPal);
  EXPECT_EQ(FindDiscEdition(2238352)->startSectors[0], 913102u);
  EXPECT_EQ(FindDiscEdition(2201280)->startSectors[21], 1439561u);
  EXPECT_EQ(FindDiscEdition(2245200)->startSectors[52], 2239981u);
  // Strictly rising start sectors, the last of them inside the disc, mean that no two movies share
  // a start.
  for (const DiscEdition& edition : discEditions) {
    for (int i = 1; i < kMovieCount; ++i) {
      EXPECT_LT(edition.startSectors[i - 1], edition.startSectors[i]);
    }
    EXPECT_LT(edition.startSectors[kMovieCount - 1], edition.sectorCount);
  }
}

TEST(Catalogue, NamesFollowTheLocale) {
  EXPECT_STREQ(MovieName(SelectMovieNames(0x0411), 21), "飛空艇発進！");
  EXPECT_STREQ(MovieName(SelectMovieNames(0x0409), 21), "Nayto Du Ku!");
  EXPECT_STREQ(MovieName(SelectMovieNames(0x0407), 4), "Kimahri's Challenge");
  // Sub-language and sort bits do not matter.
  EXPECT_EQ(&SelectMovieNames(0x000F0811), &movieNamesJapanese);
  // The language is the low ten bits: 0x0011 and 0x0411 both give 0x11, while 0x0412 gives 0x12.
  EXPECT_EQ(&SelectMovieNames(0x0011), &movieNamesJapanese);
  EXPECT_EQ(&SelectMovieNames(0x0412), &movieNamesEnglish);
  EXPECT_STREQ(movieNamesEnglish[0], "Zanarkand");
  EXPECT_STREQ(movieNamesJapanese[52], "テラ・グラビトン");

  for (const char* name : {"ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP", "ja-JP"}) {
    EXPECT_TRUE(IsJapaneseLocaleName(name)) << name;
  }
  // jam begins with ja but is another language, so the two letters must end the name or be
  // followed by a separator.
  for (const char* name : {"", "C", "POSIX", "en_US.UTF-8", "jam", "de_DE", "j"}) {
    EXPECT_FALSE(IsJapaneseLocaleName(name)) << name;
  }
}

}  // namespace
}  // namespace reelout
