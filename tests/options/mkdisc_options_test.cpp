/*
 * Checks ParseOptions, which fills the Options it is given and returns an error text, empty on
 * success. One test goes through accepted and refused command lines by that text alone; the other
 * reads the fields afterwards, both those set and those left at their defaults.
 */
#include "tools/mkdisc/mkdisc_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reelout::mkdisc {
namespace {

TEST(MkdiscOptions, TakesEachSpellingAndRefusesWhatItCannotMaster) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The limits are tried from both sides: 4294967295 is the largest 32-bit number, and one more
  // must be refused, not wrapped to 0. The -1 after --intra-quant is read as its value, not as an
  // option. A comma at the end of --audio leaves an empty entry, which is an error.
  const Case cases[] = {
      {{"--output", "d.iso"}, ""},
      {{"--output=d.iso", "--frames=8", "--repeat", "4", "--sectors", "4294967295"}, ""},
      {{}, "--output is missing"},
      {{"--output"}, "option --output needs a value"},
      {{"--output", "d.iso", "--frames", "0"}, "--frames takes a number from 1 to 1000000"},
      {{"--output", "d.iso", "--width-mb=128"}, "--width-mb takes a number from 1 to 127"},
      {{"--output", "d.iso", "--intra-quant", "-1"}, "--intra-quant takes a number from 1 to 31"},
      {{"--output", "d.iso", "--sectors", "4294967296"},
       "--sectors takes a number from 1 to 4294967295"},
      {{"--output", "d.iso", "--audio", "81,"}, "bad value for --audio"},
      {{"--output", "d.iso", "--repeat", "3"},
       "--repeat needs a multiple of the kinds' length, kinds that begin with I, no --yuv"},
      {{"--output", "d.iso", "stray"}, "unexpected argument stray"},
      {{"--output", "d.iso", "--bogus"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so no value carries over from the one before.
    Options options;
    EXPECT_EQ(ParseOptions(c.arguments, options), c.error) << ::testing::PrintToString(c.arguments);
  }
}

TEST(MkdiscOptions, ValuesReachTheirFieldsAndTheRestKeepTheirDefaults) {
  Options options;
  // Asserted, since the field checks below mean little if parsing failed.
  ASSERT_EQ(ParseOptions({"--output=d.iso", "--edition", "2245200", "--movies=1,5-7", "--width-mb",
                          "8", "--audio=81,0,4294967295", "--kinds", "IPP"},
                         options),
            "");
  EXPECT_EQ(options.output, "d.iso");
  EXPECT_EQ(options.edition, 2245200u);
  EXPECT_EQ(options.movies, "1,5-7");
  EXPECT_EQ(options.widthMb, 8);
  EXPECT_EQ(options.heightMb, 28);
  EXPECT_EQ(options.frames, 60);
  EXPECT_EQ(options.audio, (std::vector<uint32_t>{81, 0, 4294967295u}));
  EXPECT_EQ(options.kinds, "IPP");
  EXPECT_FALSE(options.sectors);
  EXPECT_FALSE(options.help);

  Options help;
  // The bad count is reported, yet -h after it is still seen.
  EXPECT_EQ(ParseOptions({"--frames=0", "-h"}, help), "--frames takes a number from 1 to 1000000");
  EXPECT_TRUE(help.help);
}

}  // namespace
}  // namespace reelout::mkdisc
