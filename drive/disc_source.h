#pragma once
// The one rule for what a source the user names is: a CD/DVD device or a disc image file. Every
// front end asks it, so a name means the same in all of them.

#include <filesystem>
#include <string>

namespace reelout {

struct DiscSource {
  enum class Kind { kDevice, kImage };
  Kind kind = Kind::kImage;
  // The device's name on this system ("/dev/sr0", "E:"), UTF-8; empty for an image.
  std::string device;

  bool IsDevice() const { return kind == Kind::kDevice; }
};

// Linux: a block or character device file, symbolic links followed, or a name under /dev/ that
// does not exist (so that a missing drive is reported as one); Windows: a drive letter, "E:"
// or "E:\". Anything else names a disc image file.
DiscSource ClassifySource(const std::filesystem::path& source);

}  // namespace reelout
