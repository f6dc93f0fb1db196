#pragma once
// The small pieces the window's lines are made of: a language's pattern filled in, and parts
// joined by a middle dot.

#include <string>

namespace reelout {

// pattern with its "%1" replaced by value; a pattern without one stays as it is.
inline std::string Filled(const std::string& pattern, const std::string& value) {
  const size_t at = pattern.find("%1");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

// Adds part to line after " · "; an empty part adds nothing.
inline void AppendPart(std::string& line, const std::string& part) {
  if (part.empty()) return;
  if (!line.empty()) line += " \u00b7 ";
  line += part;
}

}  // namespace reelout
