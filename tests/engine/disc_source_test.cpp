// What a named source is, device or disc image, as every front end decides it.

#include "drive/disc_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(ClassifySource, DeviceFilesThroughLinksAndMissingDevicesAreDevices) {
  TempDir dir;
  const fs::path image = dir / "disc.iso";
  std::ofstream(image) << "sectors";
  fs::create_symlink(image, dir / "link-to-image");
  fs::create_symlink("/dev/null", dir / "link-to-device");
  struct Case {
    fs::path source;
    bool device;
  };
  const Case cases[] = {
      {image, false},
      {dir / "link-to-image", false},
      {"/dev/null", true},             // a character device
      {dir / "link-to-device", true},  // followed to the device it names
      {"/dev/sr97", true},             // a missing drive is reported as one
      {dir / "missing.iso", false},    // a missing image likewise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.string());
    const DiscSource source = ClassifySource(c.source);
    EXPECT_EQ(source.IsDevice(), c.device);
    EXPECT_EQ(source.device, c.device ? c.source.string() : "");
  }
}

}  // namespace
}  // namespace reelout
