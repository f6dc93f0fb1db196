#pragma once
// Text inside the program is UTF-8 on every system, whatever its code page; a path made of it
// says so, so that Windows converts it to UTF-16 rather than through the code page.

#include <filesystem>
#include <string>
#include <string_view>

namespace reelout {

inline std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path as UTF-8 text, for messages and settings.
inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace reelout
