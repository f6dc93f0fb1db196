/*
 * Runs the checks in order and returns at the first failure, so the fields of later checks keep
 * their defaults. A null failure means that all passed and edition is set.
 */
#include "engine/disc_check.h"

#include <cstring>

namespace reelout {

namespace {
// Any identifier that begins with these 15 characters is the game's disc.
constexpr char kGameVolumeId[] = "FINAL_FANTASY_X";
// Leaves out the terminating zero, which would turn the prefix comparison into an exact one.
constexpr size_t kGameVolumeIdLength = sizeof(kGameVolumeId) - 1;
}  // namespace

DiscCheck CheckDisc(CDiscDrive& drive) {
  DiscCheck check;
  check.ready = drive.IsReady();
  if (!check.ready) {
    check.failure = "DVD isn't inserted.";
    return check;
  }
  drive.GetVolumeId(check.volumeId);
  if (std::strncmp(check.volumeId, kGameVolumeId, kGameVolumeIdLength) != 0) {
    check.failure = "It's not FFX disc.";
    return check;
  }
  check.sectors = drive.GetCapacity();
  check.edition = FindDiscEdition(check.sectors);
  if (!check.edition) check.failure = "Invalid disc size.";
  return check;
}

}  // namespace reelout
