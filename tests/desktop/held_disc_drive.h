#pragma once
// A drive with the game's disc in it, mastered into a folder: movies 01 and 03 hold tiny
// movies a job extracts whole, every other movie no frame. A test can hold its reads where they
// stand and let them go again; the drive records the threads that read it and every eject.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "drive/image/image_drive.h"
#include "drive/selectable_drive.h"

namespace reelout::testing {

// The frames of movies 01 and 03.
inline constexpr int kFirstMovieFrames = 3;
inline constexpr int kThirdMovieFrames = 5;

class HeldDiscDrive : public SelectableDrive {
 public:
  explicit HeldDiscDrive(const std::filesystem::path& folder);

  bool IsReady() override;
  const uint8_t* ReadSector(uint32_t lba) override;
  const uint8_t* Read32Sectors(uint32_t lba) override;
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override;
  uint32_t GetCapacity() override { return image_.GetCapacity(); }
  void GetVolumeId(char* buffer) override { image_.GetVolumeId(buffer); }
  DriveListing ListDrives() override { return {{"(D:) drive"}}; }
  bool SelectListedEntry(int) override { return true; }
  bool SelectDevice(const std::string&) override { return true; }
  void CloseDevice() override {}
  bool Eject() override {
    ++ejects;
    return ejectWorks;
  }

  // Every read waits while this is up; waiting tells that one does.
  std::atomic<bool> hold{false};
  std::atomic<bool> waiting{false};
  std::atomic<int> ejects{0};
  std::atomic<bool> ejectWorks{true};
  // Waits until a read waits at the hold.
  void WaitForHeldRead() const;
  std::set<std::thread::id> Readers();

 private:
  void Pass();

  CImageDrive image_;
  std::mutex mutex_;
  std::set<std::thread::id> readers_;
};

}  // namespace reelout::testing
