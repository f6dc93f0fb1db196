#pragma once
// The Windows kernel calls of the pass-through backend, behind one small interface so that
// the backend can be built and tested on any system.

#include <cstdint>
#include <memory>
#include <string>

namespace reelout {

using DeviceHandle = intptr_t;
inline constexpr DeviceHandle kInvalidDeviceHandle = -1;

class SptiSystem {
 public:
  virtual ~SptiSystem() = default;
  // CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, no security attributes,
  // OPEN_EXISTING, no flags, no template).
  virtual DeviceHandle OpenDevice(const std::string& path) = 0;
  // DeviceIoControl with `request` as both input and output buffer, no overlapped structure.
  virtual bool SendIoControl(DeviceHandle handle, uint32_t code, void* request,
                             uint32_t inputLength, uint32_t outputLength) = 0;
  virtual void CloseDevice(DeviceHandle handle) = 0;
  // GetLogicalDrives: bit i set when drive letter 'A' + i exists.
  virtual uint32_t LogicalDriveMask() = 0;
  // GetDriveTypeA("%c:").
  virtual uint32_t DriveType(const std::string& root) = 0;
};

#ifdef _WIN32
std::unique_ptr<SptiSystem> MakeWin32SptiSystem();
#endif

}  // namespace reelout
