#include "ui/desktop/drive_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/desktop/fake_desktop.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

using testing::FakeDrive;
using Kind = SourceRefusal::Kind;

// An image of 32 sectors, whose sector 16 is a primary volume descriptor named volumeId, or
// zeros when volumeId is empty.
std::filesystem::path WriteImage(const std::filesystem::path& path, const std::string& volumeId) {
  constexpr size_t kSector = 2048;
  std::string bytes(32 * kSector, '\0');
  if (!volumeId.empty()) {
    std::string descriptor =
        "\x01"
        "CD001"
        "\x01";
    descriptor.resize(40, ' ');
    descriptor += volumeId;
    descriptor.resize(72, ' ');
    bytes.replace(16 * kSector, descriptor.size(), descriptor);
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A choice over a fake backend that the test can still look into.
struct Choice {
  explicit Choice(std::vector<std::string> rows, std::set<std::string> devices = {})
      : drives([this, rows, devices] {
          auto made = std::make_unique<FakeDrive>(rows, devices);
          drive = made.get();
          return made;
        }) {}
  FakeDrive* drive = nullptr;
  DriveChoice drives;
};

TEST(DriveDialog, OpeningClosesTheDeviceAndListsTheRows) {
  Choice choice({"(D:) one", "(E:) two"});
  DriveDialog dialog(choice.drives);
  EXPECT_EQ(dialog.Open(), (std::vector<std::string>{"(D:) one", "(E:) two"}));
  EXPECT_EQ(choice.drive->closed, 1);
  // The field stands for a row only while it shows that row's text.
  EXPECT_EQ(dialog.RowShown(1, "(E:) two"), 1);
  EXPECT_EQ(dialog.RowShown(1, "(E:) tw"), -1);
  EXPECT_EQ(dialog.RowShown(2, "(E:) two"), -1);

  Choice none({});
  DriveDialog empty(none.drives);
  EXPECT_EQ(empty.Open(), std::vector<std::string>{"C/DVD-ROM is not available."});
  // The placeholder row stands for no drive.
  EXPECT_EQ(empty.Confirm(0, "").kind, Kind::kNoDisc);
}

TEST(DriveDialog, WhatIsTypedNamesADeviceOrAnImageAndWhatCannotBeOpenedIsRefused) {
  testing::TempDir folder;
  const std::filesystem::path link = folder / "drive";
  // A device named by a symbolic link to it is a device.
  std::filesystem::create_symlink("/dev/null", link);
  const std::filesystem::path junk = folder / "junk.iso";
  std::ofstream(junk) << "not a disc";
  // Sector 16 of zeros holds no volume; another disc's image holds one of another name.
  const std::filesystem::path zeros = WriteImage(folder / "zeros.iso", "");
  const std::filesystem::path other = WriteImage(folder / "other.iso", "OTHER_GAME");
  struct Case {
    std::string typed;
    Kind refused;
    std::string detail;
    std::vector<std::string> devicesTried;
  };
  const std::vector<Case> cases{
      {"  " + link.string() + " \t", Kind::kNoDisc, "", {link.string()}},
      {"/dev/sr9", Kind::kUnusable, "/dev/sr9", {"/dev/sr9"}},
      {(folder / "missing.iso").string(), Kind::kUnusable, (folder / "missing.iso").string(), {}},
      {"   ", Kind::kUnusable, "", {}},
      {junk.string(), Kind::kNotImage, "", {}},
      {zeros.string(), Kind::kNotImage, "", {}},
      {other.string(), Kind::kOtherDisc, "OTHER_GAME", {}},
  };
  for (const Case& c : cases) {
    Choice choice({"(D:) drive"}, {link.string()});
    DriveDialog dialog(choice.drives);
    dialog.Open();
    const SourceRefusal refusal = dialog.Confirm(-1, c.typed);
    EXPECT_EQ(refusal.kind, c.refused) << c.typed;
    EXPECT_EQ(refusal.detail, c.detail) << c.typed;
    EXPECT_EQ(choice.drive->devicesSelected, c.devicesTried) << c.typed;
  }
}

TEST(SourceProblem, TellsWhatIsWrongWithTheDisc) {
  DiscCheck noDisc;
  DiscCheck other;
  other.ready = true;
  other.failure = "It's not FFX disc.";
  std::snprintf(other.volumeId, sizeof other.volumeId, "%-32s", "OTHER_GAME");
  DiscCheck size;
  size.ready = true;
  size.failure = "Invalid disc size.";
  size.sectors = 12345;
  struct Case {
    const DiscCheck& check;
    Kind kind;
    std::string detail;
  };
  for (const Case& c :
       {Case{noDisc, Kind::kNoDisc, ""}, Case{other, Kind::kOtherDisc, "OTHER_GAME"},
        Case{size, Kind::kUnknownSize, "12345"}}) {
    const SourceRefusal refusal = SourceProblem(c.check);
    EXPECT_EQ(refusal.kind, c.kind);
    EXPECT_EQ(refusal.detail, c.detail);
  }
}

}  // namespace
}  // namespace reelout
