#pragma once
// The image as a file of the system: a memory file that the drive reaches by its path
// /proc/self/fd/N, so that it opens, seeks, reads and closes it with the system's own calls.
// Made once, for creating one costs; each input only sizes it anew. It always holds the image
// pattern.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/memory_image_files.h"

namespace reelout::fuzz {

// Which of the lowest descriptors are open, a bit each: where a file the drive left open shows.
inline uint32_t OpenDescriptors() {
  uint32_t open = 0;
  for (int fd = 0; fd < 32; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) open |= uint32_t{1} << fd;
  }
  return open;
}

class SystemImageFile {
 public:
  // Small, so that each input stays fast.
  static constexpr uint32_t kMaxSectors = 64;
  static constexpr uint32_t kMaxBytes = 255 * 8;

  // sectors % 65, then bytes (at most 2040).
  static uint64_t Size(uint32_t sectors, uint32_t bytes) {
    return uint64_t{sectors % (kMaxSectors + 1)} * kSectorSize + bytes;
  }

  static SystemImageFile& Get() {
    static SystemImageFile file;
    return file;
  }

  const std::filesystem::path& Path() const { return path_; }

  // size bytes, reached by the path.
  void Reset(uint64_t size) {
    Resize(size);
    SetOpenable(true);
  }

  void Resize(uint64_t size) {
    if (ftruncate(file_, static_cast<off_t>(size)) != 0) Fail("the image file was not resized");
    // What the file gains reads as zeros; the image's own bytes must follow on.
    filled_ = std::min(filled_, size);
    auto missing = static_cast<size_t>(size - filled_);
    if (pwrite(file_, pattern_.data() + filled_, missing, static_cast<off_t>(filled_)) !=
        static_cast<ssize_t>(missing)) {
      Fail("the image file was not written");
    }
    filled_ = size;
  }

  // While not openable the path names nothing and opens of it fail; files open already read on.
  void SetOpenable(bool openable) {
    if (openable == openable_) return;
    if (openable ? dup3(file_, pathFd_, O_CLOEXEC) != pathFd_ : close(pathFd_) != 0) {
      Fail("the image's path was not turned over");
    }
    openable_ = openable;
  }

 private:
  SystemImageFile()
      : file_(memfd_create("image", MFD_CLOEXEC)),
        // Far above the descriptors opened meanwhile, so that none takes it while it is closed.
        pathFd_(fcntl(file_, F_DUPFD_CLOEXEC, 512)),
        path_("/proc/self/fd/" + std::to_string(pathFd_)),
        pattern_(Size(kMaxSectors, kMaxBytes)) {
    if (file_ < 0 || pathFd_ < 0) Fail("no memory file for the image");
    for (size_t i = 0; i < pattern_.size(); ++i) pattern_[i] = ImageByte(i);
  }

  int file_;
  int pathFd_;
  std::filesystem::path path_;
  std::vector<uint8_t> pattern_;
  uint64_t filled_ = 0;
  bool openable_ = true;
};

}  // namespace reelout::fuzz
