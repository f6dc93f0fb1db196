/*
 * Decodes UTF-8 one character at a time into UTF-32 and derives the other forms from that, so that
 * malformed input is replaced in the same way in each of them. NextCharacter consumes at least one
 * byte per call, which is what ends the loop.
 */
#include "options/wide_text.h"

namespace reelout::options {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// How many continuation bytes follow lead; -1 when lead cannot begin a character.
int FollowingBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if ((lead & 0xE0) == 0xC0) return 1;
  if ((lead & 0xF0) == 0xE0) return 2;
  if ((lead & 0xF8) == 0xF0) return 3;
  // Continuation bytes, 0x80 to 0xBF, end up here, as do those from 0xF8 up.
  return -1;
}

// The character at utf8[at], moving at past it.
char32_t NextCharacter(std::string_view utf8, size_t& at) {
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  const int following = FollowingBytes(lead);
  if (following < 0) return kReplacement;
  // The mask keeps the lead's payload bits, 0x0F for two following bytes: E3 81 82 gives 3, then
  // 0xC1, then U+3042.
  char32_t code = following == 0 ? lead : lead & (0x3F >> following);
  for (int k = 0; k < following; ++k) {
    // The byte that does not fit is not consumed and starts the next character: C3 41 gives U+FFFD
    // and then "A".
    if (at >= utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) {
      return kReplacement;
    }
    code = code << 6 | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code > 0x10FFFF || surrogate ? kReplacement : code;
}

}  // namespace

std::u32string Utf32FromUtf8(std::string_view utf8) {
  std::u32string text;
  for (size_t at = 0; at < utf8.size();) text.push_back(NextCharacter(utf8, at));
  return text;
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string text;
  for (char32_t code : Utf32FromUtf8(utf8)) {
    if (code < 0x10000) {
      text.push_back(static_cast<char16_t>(code));
    } else {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  return text;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
    const std::u16string text = Utf16FromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
  } else {
    const std::u32string text = Utf32FromUtf8(utf8);
    return std::wstring(text.begin(), text.end());
  }
}

}  // namespace reelout::options
