/*
 * Checks how SourceChoice switches between an image file and a drive backend that is built on
 * demand. Fixture supplies a factory that counts its calls and returns a OneDeviceDrive, which
 * writes selections and closes to the fixture's log. The tests compare Current() by address to see
 * which source is in use, and read the log to see what reached the backend.
 */
#include "drive/source_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::TestImage;

// A backend of one listed device (row 0) that accepts only the device name it was given.
class OneDeviceDrive : public SelectableDrive {
 public:
  // The log belongs to the fixture, so its entries outlast a backend that is released.
  explicit OneDeviceDrive(std::vector<std::string>& log) : log_(log) {}

  bool IsReady() override { return false; }
  const uint8_t* ReadSector(uint32_t) override { return nullptr; }
  const uint8_t* Read32Sectors(uint32_t) override { return nullptr; }
  const uint8_t* ReadSectors(uint32_t, uint32_t) override { return nullptr; }
  // Zero here, so a capacity of 40 in the tests can only come from the image.
  uint32_t GetCapacity() override { return 0; }

  DriveListing ListDrives() override { return {{"(E:) ONE"}}; }
  bool SelectListedEntry(int row) override {
    log_.push_back("row " + std::to_string(row));
    return row == 0;
  }
  bool SelectDevice(const std::string& device) override {
    log_.push_back("device " + device);
    return device == "E:";
  }
  void CloseDevice() override { log_.push_back("close"); }

 private:
  std::vector<std::string>& log_;
};

struct Fixture {
  // Declared before choice, so it outlives the backends that write to it. The factory captures
  // this, so a Fixture must stay where it was built.
  std::vector<std::string> log;
  int made = 0;
  SourceChoice choice{[this] {
    ++made;
    return std::make_unique<OneDeviceDrive>(log);
  }};
};

TEST(SourceChoice, BackendIsMadeOnceWhenFirstNeeded) {
  Fixture f;
  EXPECT_EQ(f.choice.Current(), nullptr);
  EXPECT_EQ(f.made, 0);
  // Called before Backend() was ever asked for, yet the close must reach a backend: the log ends
  // with exactly one, and only one backend is made.
  f.choice.CloseBackendDevice();
  SelectableDrive& backend = f.choice.Backend();
  EXPECT_EQ(&f.choice.Backend(), &backend);
  EXPECT_EQ(f.made, 1);
  EXPECT_EQ(f.choice.Current(), &backend);
  EXPECT_TRUE(f.choice.ImagePath().empty());
  EXPECT_EQ(f.log, std::vector<std::string>{"close"});
}

TEST(SourceChoice, ImageAndDriveTakeTurnsAsTheCurrentSource) {
  TestImage image("choice.iso", 40);
  Fixture f;
  SelectableDrive& backend = f.choice.Backend();
  ASSERT_TRUE(f.choice.SelectImage(image.Path()));
  EXPECT_NE(f.choice.Current(), &backend);
  EXPECT_EQ(f.choice.Current()->GetCapacity(), 40u);
  EXPECT_EQ(f.choice.ImagePath(), image.Path());

  // The placeholder row is refused, yet the backend is current: its disc check then stops.
  EXPECT_FALSE(f.choice.SelectRow(1));
  EXPECT_EQ(f.choice.Current(), &backend);
  EXPECT_TRUE(f.choice.ImagePath().empty());

  ASSERT_TRUE(f.choice.SelectImage(image.Path()));
  EXPECT_TRUE(f.choice.SelectDevice("E:"));
  EXPECT_EQ(f.choice.Current(), &backend);
  // No "close" appears, so selecting an image leaves the backend's device alone.
  EXPECT_EQ(f.log, (std::vector<std::string>{"row 1", "device E:"}));
}

TEST(SourceChoice, RefusedChoicesLeaveTheImageInUse) {
  TestImage image("kept.iso", 40);
  const std::filesystem::path missing = image.Path().parent_path() / "missing.iso";
  Fixture f;
  f.choice.Backend();
  ASSERT_TRUE(f.choice.SelectImage(image.Path()));
  CDiscDrive* const inUse = f.choice.Current();
  struct Case {
    const char* name;
    // Plain function pointers suffice because the lambdas capture nothing. The path argument
    // doubles as the device name in the last case.
    bool (*select)(SourceChoice&, const std::filesystem::path&);
    std::filesystem::path path;
  };
  const auto image_of = [](SourceChoice& c, const std::filesystem::path& p) {
    return c.SelectImage(p);
  };
  const auto device_of = [](SourceChoice& c, const std::filesystem::path& p) {
    return c.SelectDevice(p.string());
  };
  const Case cases[] = {
      {"no path", image_of, {}},
      {"missing file", image_of, missing},
      {"folder", image_of, image.Path().parent_path()},
      {"device the backend cannot open", device_of, "F:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.select(f.choice, c.path));
    // The same object must remain, not a reopened copy of the image. Unlike a refused row, a
    // refused device does not make the backend current.
    EXPECT_EQ(f.choice.Current(), inUse);
    EXPECT_EQ(f.choice.ImagePath(), image.Path());
    EXPECT_EQ(f.choice.Current()->GetCapacity(), 40u);
  }
}

// Two fixtures, because the outcome depends on the source in use: with the backend current nothing
// remains, with an image the same object stays.
TEST(SourceChoice, ReleaseDropsTheBackendButNotTheImage) {
  TestImage image("released.iso", 40);
  Fixture drive;
  drive.choice.Backend();
  drive.choice.Release();
  EXPECT_EQ(drive.choice.Current(), nullptr);

  Fixture withImage;
  withImage.choice.Backend();
  ASSERT_TRUE(withImage.choice.SelectImage(image.Path()));
  CDiscDrive* const inUse = withImage.choice.Current();
  withImage.choice.Release();
  EXPECT_EQ(withImage.choice.Current(), inUse);
}

}  // namespace
}  // namespace reelout
