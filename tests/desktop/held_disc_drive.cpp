/*
 * Passes readiness checks and sector reads through one gate, Pass(), so a held call has already
 * recorded its thread but has not yet reached the image.
 */
#include "tests/desktop/held_disc_drive.h"

#include <chrono>
#include <stdexcept>

#include "tests/engine/job_fixture.h"

namespace reelout::testing {

namespace {

// Runs in the constructor's initializer, so a failed mastering throws before any drive exists.
std::filesystem::path Master(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / "disc.iso";
  if (!MasterTinyMovies(path, {{1, kFirstMovieFrames}, {3, kThirdMovieFrames}})) {
    throw std::runtime_error("the disc image could not be mastered");
  }
  return path;
}

}  // namespace

HeldDiscDrive::HeldDiscDrive(const std::filesystem::path& folder) : image_(Master(folder)) {}

void HeldDiscDrive::Pass() {
  {
    // The lock ends with this block, before the wait, so Readers() can return while a read is
    // still held.
    std::lock_guard<std::mutex> lock(mutex_);
    readers_.insert(std::this_thread::get_id());
  }
  while (hold) {
    waiting = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Lowered also when nothing was held.
  waiting = false;
}

bool HeldDiscDrive::IsReady() {
  Pass();
  return image_.IsReady();
}

const uint8_t* HeldDiscDrive::ReadSector(uint32_t lba) {
  Pass();
  return image_.ReadSector(lba);
}

const uint8_t* HeldDiscDrive::Read32Sectors(uint32_t lba) {
  Pass();
  return image_.Read32Sectors(lba);
}

const uint8_t* HeldDiscDrive::ReadSectors(uint32_t lba, uint32_t count) {
  Pass();
  return image_.ReadSectors(lba, count);
}

void HeldDiscDrive::WaitForHeldRead() const {
  while (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::set<std::thread::id> HeldDiscDrive::Readers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return readers_;
}

}  // namespace reelout::testing
