/*
 * Turns a movie's length and size into short display texts, for one movie or for the marked ones
 * together. The sum over the marks is itself shaped as a movie, so both cases are formatted by
 * MovieInfoText, and an empty result from it means the numbers are not known.
 */
#include "ui/desktop/contents_texts.h"

#include <algorithm>

#include "engine/movie_time.h"
#include "engine/text_format.h"
#include "ui/desktop/text_parts.h"

namespace reelout {

namespace {
constexpr double kMegabyte = 1e6;
constexpr double kGigabyte = 1e9;

bool Known(const MovieContents& movie) {
  return movie.read && movie.index == IndexStatus::kComplete;
}
}  // namespace

// The switch to GB comes at 999,950,000 bytes: 999,940,000 still reads "999.9 MB".
std::string SizeText(uint64_t bytes) {
  const auto size = static_cast<double>(bytes);
  // Rounded as printed: 999.96 MB reads "1.0 GB", never "1000.0 MB".
  if (size >= kGigabyte - kMegabyte / 20) return Format("%.1f GB", size / kGigabyte);
  return Format("%.1f MB", size / kMegabyte);
}

std::string MovieInfoText(const MovieContents& movie) {
  if (!Known(movie)) return {};
  return LengthText(movie.seconds) + " \u00b7 " + SizeText(movie.bytes);
}

std::string MovieTip(const std::string& rowText, const MovieContents& movie) {
  const std::string info = MovieInfoText(movie);
  return info.empty() ? rowText : rowText + "\n" + info;
}

std::optional<MovieContents> MarkedTogether(const MovieSelection& marks,
                                            const DiscContents& contents) {
  // Set as read because MovieInfoText gives nothing for an unread movie. With no marks this zero
  // sum is returned, not nullopt.
  MovieContents together{.read = true};
  for (int i = 0; i < kMovieCount; ++i) {
    if (marks[i] != 1) continue;
    const MovieContents& movie = contents.movies[i];
    if (!Known(movie)) return std::nullopt;
    together.frames += movie.frames;
    together.bytes += movie.bytes;
    together.seconds += movie.seconds;
  }
  return together;
}

std::string MarkedLine(const MovieSelection& marks, const DiscContents& contents,
                       const std::string& countWord) {
  const auto count = std::count(marks.begin(), marks.end(), 1);
  std::string line = Filled(countWord, std::to_string(count));
  // Stops here because the sum of no movies counts as known and would add a zero length and size.
  if (count == 0) return line;
  if (const std::optional<MovieContents> together = MarkedTogether(marks, contents)) {
    AppendPart(line, MovieInfoText(*together));
  }
  return line;
}

}  // namespace reelout
