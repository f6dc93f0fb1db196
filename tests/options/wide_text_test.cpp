/*
 * Checks that UTF-8 text converts to UTF-16, UTF-32 and wide strings, with U+FFFD in place of
 * malformed input.
 */
#include "options/wide_text.h"

#include <gtest/gtest.h>

namespace reelout::options {
namespace {

TEST(WideText, EveryLengthOfCharacterAndWhatIsNotOne) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
    std::u32string utf32;
  };
  // A broken sequence gives one U+FFFD, even the three bytes of an encoded surrogate, and the `a`
  // after a cut one is kept. The literals are split because \xFF would take the b as another hex
  // digit.
  const Case cases[] = {
      {"game.iso", u"game.iso", U"game.iso"},
      {"\xC3\xA9", u"\u00E9", U"\u00E9"},
      {"\xE7\x94\xBB\xE5\x83\x8F", u"\u753B\u50CF", U"\u753B\u50CF"},
      {"\xF0\x9F\x92\xBF", u"\xD83D\xDCBF", U"\U0001F4BF"},
      {"a\xFF"
       "b",
       u"a\uFFFD"
       "b",
       U"a\uFFFD"
       "b"},
      {"\xE7\x94", u"\uFFFD", U"\uFFFD"},
      {"\xE7"
       "a",
       u"\uFFFDa", U"\uFFFDa"},
      {"\xED\xA0\x80", u"\uFFFD", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf32FromUtf8(c.utf8), c.utf32) << c.utf8;
  }
  EXPECT_EQ(WideFromUtf8("\xE7\x94\xBB.iso"), L"\u753B.iso");
}

}  // namespace
}  // namespace reelout::options
