#pragma once
// The texts of the two status lines while a job runs, written in one place for the engine, the
// pool and the front ends that size their windows to them.

#include <cstdint>
#include <string>

#include "engine/catalogue.h"

namespace reelout {

// Status line 1: "Extracting... 05: name", for the movie at index 0 ... 52.
std::string ExtractingText(int index, const MovieNames& names);
// Status line 2: "frames: 12/300".
std::string FramesText(uint32_t done, uint32_t total);

}  // namespace reelout
