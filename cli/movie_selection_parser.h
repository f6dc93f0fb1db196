#pragma once
// Movie numbers on the command line: "all", or numbers and ranges separated by commas.

#include <optional>
#include <string>

#include "engine/engine.h"

namespace reelout::cli {

// "all", "1,5,7-9", "22": the selection, or nothing when the text is not such a list or names a
// movie outside 1 ... 53.
std::optional<MovieSelection> ParseMovieSelection(const std::string& text);

}  // namespace reelout::cli
