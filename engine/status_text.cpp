/*
 * Formats a job's two status lines at full length, so long movie names stay whole.
 */
#include "engine/status_text.h"

#include "engine/text_format.h"

namespace reelout {

std::string ExtractingText(int index, const MovieNames& names) {
  // Index 4 shows as 05.
  return Format("Extracting... %02d: %s", index + 1, MovieName(names, index));
}

std::string FramesText(uint32_t done, uint32_t total) {
  return Format("frames: %u/%u", done, total);
}

}  // namespace reelout
