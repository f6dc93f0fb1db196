/*
 * Carries out the kernel calls of the pass-through backend with the Win32 API; a failed open or
 * request is told by the return value alone, without an error code. Handles travel as integers and
 * are cast back to HANDLE just before a call.
 */
#ifdef _WIN32
#include <windows.h>

#include "drive/spti/spti_system.h"

namespace reelout {

namespace {

HANDLE ToHandle(DeviceHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

class Win32SptiSystem : public SptiSystem {
 public:
  DeviceHandle OpenDevice(const std::string& path) override {
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    // INVALID_HANDLE_VALUE is -1 cast to a pointer, so both forms of failure hold the same value.
    return handle == INVALID_HANDLE_VALUE ? kInvalidDeviceHandle
                                          : reinterpret_cast<DeviceHandle>(handle);
  }

  bool SendIoControl(DeviceHandle handle, uint32_t code, void* request, uint32_t inputLength,
                     uint32_t outputLength) override {
    // DeviceIoControl needs a place for the byte count when no overlapped structure is given.
    DWORD returned = 0;
    return DeviceIoControl(ToHandle(handle), code, request, inputLength, request, outputLength,
                           &returned, nullptr) != 0;
  }

  void CloseDevice(DeviceHandle handle) override { CloseHandle(ToHandle(handle)); }

  uint32_t LogicalDriveMask() override { return GetLogicalDrives(); }

  uint32_t DriveType(const std::string& root) override { return GetDriveTypeA(root.c_str()); }
};

}  // namespace

std::unique_ptr<SptiSystem> MakeWin32SptiSystem() {
  return std::make_unique<Win32SptiSystem>();
}

}  // namespace reelout
#endif
