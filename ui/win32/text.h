#pragma once
// The program speaks UTF-8 inside and UTF-16 to Windows.

#include <string>
#include <string_view>

namespace reelout {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace reelout
