#pragma once
// Which movies a job extracts, and the text that names them: "all", or numbers and ranges
// separated by commas.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/catalogue.h"

namespace reelout {

// One entry per movie in catalogue order; only the exact value 1 marks a movie.
using MovieSelection = std::array<int32_t, kMovieCount>;

// "all", "1,5,7-9", "22": the selection, or nothing when the text is not such a list or names a
// movie outside 1 ... 53.
std::optional<MovieSelection> ParseMovieSelection(const std::string& text);

}  // namespace reelout
