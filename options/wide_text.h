#pragma once
// UTF-8 into the system's wide text: UTF-16 where wchar_t has 16 bits (Windows), UTF-32
// elsewhere. Written without the system's converters, so the Windows program's command line is
// read the same way in the tests on every system.

#include <string>
#include <string_view>

namespace reelout::options {

// A byte that does not begin a character, or a character cut short, becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);
std::u32string Utf32FromUtf8(std::string_view utf8);
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace reelout::options
