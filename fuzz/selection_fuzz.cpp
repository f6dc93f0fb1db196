// The movie selection text against a plain reading of its grammar: "all", or items separated by
// commas, each a number or a range "N-M" of decimal digits (N <= M) within 1 ... 53. What it
// marks, written back as the shortest list of ranges, must read as the same selection.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/movie_selection.h"
#include "fuzz/fuzz_input.h"

namespace reelout::fuzz {
namespace {

// A run of decimal digits, nothing else, and its value (capped far above any movie).
std::optional<long> Number(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  long value = 0;
  for (char c : text) value = std::min(value * 10 + (c - '0'), 1L << 40);
  if (value < 1 || value > kMovieCount) return {};
  return value;
}

std::optional<MovieSelection> ModelSelection(const std::string& text) {
  MovieSelection selection{};
  if (text == "all") {
    selection.fill(1);
    return selection;
  }
  size_t begin = 0;
  while (true) {
    size_t comma = text.find(',', begin);
    std::string item = text.substr(begin, comma == std::string::npos ? comma : comma - begin);
    size_t dash = item.find('-');
    std::optional<long> first = Number(item.substr(0, dash));
    std::optional<long> last = dash == std::string::npos ? first : Number(item.substr(dash + 1));
    if (!first || !last || *first > *last) return {};
    for (long n = *first; n <= *last; ++n) selection[n - 1] = 1;
    if (comma == std::string::npos) return selection;
    begin = comma + 1;
  }
}

std::string Written(const MovieSelection& selection) {
  std::string text;
  for (int n = 0; n < kMovieCount;) {
    if (selection[n] != 1) {
      ++n;
      continue;
    }
    int end = n;
    while (end + 1 < kMovieCount && selection[end + 1] == 1) ++end;
    text += (text.empty() ? "" : ",") + std::to_string(n + 1);
    if (end > n) text += "-" + std::to_string(end + 1);
    n = end + 1;
  }
  return text;
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<MovieSelection> selection = ParseMovieSelection(text);
  if (selection != fuzz::ModelSelection(text)) {
    fuzz::Fail("\"%s\" is read otherwise than its grammar says", text.c_str());
  }
  if (!selection) return 0;
  for (int32_t mark : *selection) {
    if (mark != 0 && mark != 1) fuzz::Fail("a mark of %d", mark);
  }
  std::string written = fuzz::Written(*selection);
  if (!written.empty() && ParseMovieSelection(written) != selection) {
    fuzz::Fail("\"%s\" written back as \"%s\" reads otherwise", text.c_str(), written.c_str());
  }
  return 0;
}
