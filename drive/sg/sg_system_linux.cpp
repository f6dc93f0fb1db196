/*
 * Implements the backend's system calls directly on Linux open, ioctl, close and the /dev
 * directory.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "drive/sg/sg_system.h"

namespace reelout {

namespace {

class LinuxSgSystem : public SgSystem {
 public:
  int OpenDevice(const std::string& path) override {
    // Non-blocking, so that a drive without a disc still opens.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }

  // A result of 0 only means the request was carried out; the device's own status is in the
  // request and has to be checked separately.
  int SendRequest(int fd, sg_io_hdr_t& request) override { return ::ioctl(fd, SG_IO, &request); }

  void CloseDevice(int fd) override { ::close(fd); }

  std::vector<std::string> DeviceNames() override {
    std::vector<std::string> names;
    DIR* directory = ::opendir("/dev");
    // An unreadable /dev gives an empty list, so the listing ends up with no devices.
    if (!directory) return names;
    while (const dirent* entry = ::readdir(directory)) names.emplace_back(entry->d_name);
    ::closedir(directory);
    return names;
  }
};

}  // namespace

std::unique_ptr<SgSystem> MakeLinuxSgSystem() {
  return std::make_unique<LinuxSgSystem>();
}

}  // namespace reelout
