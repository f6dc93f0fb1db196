#pragma once
// The operating-system calls of the SCSI generic backend, behind one small interface so that
// the backend can be tested against a fake device.

#include <scsi/sg.h>

#include <memory>
#include <string>
#include <vector>

namespace reelout {

class SgSystem {
 public:
  virtual ~SgSystem() = default;
  // open(path, O_RDONLY | O_NONBLOCK): a descriptor, or -1.
  virtual int OpenDevice(const std::string& path) = 0;
  // ioctl(fd, SG_IO, &request): 0 when the request was carried out.
  virtual int SendRequest(int fd, sg_io_hdr_t& request) = 0;
  virtual void CloseDevice(int fd) = 0;
  // The names of the entries of /dev, in no particular order.
  virtual std::vector<std::string> DeviceNames() = 0;
};

std::unique_ptr<SgSystem> MakeLinuxSgSystem();

}  // namespace reelout
