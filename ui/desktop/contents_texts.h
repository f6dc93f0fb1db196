#pragma once
// What the window tells of the disc's contents: each movie's length and size in its row's tip,
// and the line under the list that sums up the marked movies. Sizes are in decimal units, as
// reelout-cli's listing gives them.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/disc_contents.h"
#include "engine/movie_selection.h"

namespace reelout {

// "245.1 MB", or "1.2 GB" from a thousand megabytes on.
std::string SizeText(uint64_t bytes);

// "3:07 · 245.1 MB"; empty for a movie whose index was not read whole.
std::string MovieInfoText(const MovieContents& movie);
// The row's tip: its text, and under it the movie's length and size when known.
std::string MovieTip(const std::string& rowText, const MovieContents& movie);

// The marked movies' frames, bytes and seconds together; none when the index of one of them
// was not read whole, as a sum without it would only mislead.
std::optional<MovieContents> MarkedTogether(const MovieSelection& marks,
                                            const DiscContents& contents);

// "3 marked · 12:34 · 1.2 GB", countWord being the language's pattern with "%1" for the count
// ("%1 marked"); only the count while the marked movies' contents are not all known.
std::string MarkedLine(const MovieSelection& marks, const DiscContents& contents,
                       const std::string& countWord);

}  // namespace reelout
