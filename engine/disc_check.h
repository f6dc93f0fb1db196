#pragma once
// The three checks a job makes before it touches a movie: a disc, the game's disc, a known size.

#include <cstdint>
#include <string>

#include "drive/disc_drive.h"
#include "engine/catalogue.h"

namespace reelout {

struct DiscCheck {
  const DiscEdition* edition = nullptr;  // the edition found; null when a check failed
  const char* failure = nullptr;         // the message of the failed check
  bool ready = false;
  char volumeId[33] = {};  // as the disc gives it, when it was ready
  uint32_t sectors = 0;    // as the disc reports it, when the identifier matched
};

// "DVD isn't inserted.", "It's not FFX disc." or "Invalid disc size." when a check fails.
DiscCheck CheckDisc(CDiscDrive& drive);

}  // namespace reelout
