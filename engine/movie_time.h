#pragma once
// A movie's frames as time: the edition's frame rate and the texts of a length or an instant.

#include <cstdint>
#include <string>

#include "engine/catalogue.h"

namespace reelout {

// Frames per second of the edition's movies: 25 on PAL discs, 30000/1001 on NTSC ones.
double FrameRate(const DiscEdition& edition);
inline double FrameRate(bool isPal) {
  return isPal ? 25.0 : 30000.0 / 1001.0;
}

// "3:07": a length in minutes and whole seconds, cut down (a 59.9 s movie is 0:59).
std::string LengthText(double seconds);
// "1:23.4": an instant in a movie, to the tenth of a second, cut down.
std::string InstantText(double seconds);

}  // namespace reelout
