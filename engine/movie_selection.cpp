/*
 * Turns the user's list into marks by cutting it at commas and each item at its first dash; one
 * bad item discards the whole result.
 */
#include "engine/movie_selection.h"

#include <charconv>
#include <string_view>

namespace reelout {

namespace {

std::optional<int> ParseMovieNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so "7x" parses as 7 and only the end
  // check rejects it.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return {};
  if (value < 1 || value > kMovieCount) return {};
  return value;
}

// Marks "N" or "N-M" (N <= M); false when the item is malformed.
bool MarkItem(std::string_view item, MovieSelection& selection) {
  size_t dash = item.find('-');
  auto first = ParseMovieNumber(item.substr(0, dash));
  auto last = dash == std::string_view::npos ? first : ParseMovieNumber(item.substr(dash + 1));
  if (!first || !last || *first > *last) return false;
  // Numbers count from 1, entries from 0: "7-9" sets entries 6 to 8. Overlapping items just set
  // the same mark again.
  for (int number = *first; number <= *last; ++number) selection[number - 1] = 1;
  return true;
}

}  // namespace

std::optional<MovieSelection> ParseMovieSelection(const std::string& text) {
  MovieSelection selection{};
  if (text == "all") {
    selection.fill(1);
    return selection;
  }
  std::string_view rest = text;
  while (true) {
    size_t comma = rest.find(',');
    // Empty text or a trailing comma, as in "1,5,", leaves an empty item, which fails here.
    if (!MarkItem(rest.substr(0, comma), selection)) return {};
    if (comma == std::string_view::npos) return selection;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace reelout
