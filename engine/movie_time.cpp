/*
 * Formats seconds as text, rounding down and showing negative times as zero; minutes never wrap
 * into hours, so 3661 s reads 61:01.
 */
#include "engine/movie_time.h"

#include <algorithm>
#include <cmath>

#include "engine/text_format.h"

namespace reelout {

double FrameRate(const DiscEdition& edition) {
  return FrameRate(edition.isPal);
}

std::string LengthText(double seconds) {
  const auto whole = static_cast<unsigned long long>(std::max(0.0, std::floor(seconds)));
  return Format("%llu:%02llu", whole / 60, whole % 60);
}

std::string InstantText(double seconds) {
  // In tenths first, so that 59.97 s reads 0:59.9 and never 0:60.0.
  const auto tenths = static_cast<unsigned long long>(std::max(0.0, std::floor(seconds * 10)));
  // A minute is 600 tenths: 75.38 s gives 753, so 1:15.3.
  return Format("%llu:%02llu.%llu", tenths / 600, tenths / 10 % 60, tenths % 10);
}

}  // namespace reelout
