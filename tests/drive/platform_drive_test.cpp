/*
 * Checks which backend is chosen for a platform id, and that the platform's own drive object
 * behaves predictably on a machine without a CD/DVD drive.
 */
#include "drive/platform_drive.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace reelout {
namespace {

TEST(PlatformDrive, BackendFollowsThePlatformId) {
  const std::pair<uint32_t, DriveBackend> cases[] = {
      {2, DriveBackend::kPassThrough}, {1, DriveBackend::kAspi}, {0, DriveBackend::kAspi}};
  for (auto [platformId, backend] : cases) {
    EXPECT_EQ(BackendForPlatform(platformId), backend) << platformId;
  }
}

TEST(PlatformDrive, WithoutADriveOnlyThePlaceholderRow) {
  // A real drive would add a row of its own and could be selected, so the expectations below hold
  // only without one.
  if (std::filesystem::exists("/dev/sr0")) GTEST_SKIP() << "this machine has a CD/DVD drive";
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->ListDrives().rows, std::vector<std::string>{"C/DVD-ROM is not available."});
  EXPECT_EQ(drive->Failure(), DriveFailure::kNone);
  EXPECT_FALSE(SelectFirstDrive(*drive));
  EXPECT_FALSE(drive->SelectDevice("/dev/sr0"));
  // Nothing selected: no command reaches a device, and the job's checks will stop it.
  char volumeId[33];
  drive->GetVolumeId(volumeId);
  EXPECT_STREQ(volumeId, "");
}

}  // namespace
}  // namespace reelout
