#pragma once
// The program speaks UTF-8 inside and UTF-16 to Windows.

#include <string>
#include <string_view>

namespace reelout {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The first "%s" of a resource's text replaced by value; a text without one gets the value on
// a line of its own, so a language file that lost it still names what went wrong.
std::wstring FormatText(const std::wstring& pattern, const std::wstring& value);

}  // namespace reelout
