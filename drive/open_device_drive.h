#pragma once
// A backend that reaches its drive through one open handle of a device file: the SCSI generic
// backend (/dev/sr0) and the pass-through backend (\\.\E:). What they share is how the handle
// is held, changed and probed; how a command travels on it is theirs.

#include <cstdint>
#include <mutex>
#include <string>

#include "drive/scsi_command.h"
#include "drive/scsi_drive.h"
#include "drive/transfer_buffer.h"

namespace reelout {

// A derived class closes the device in its own destructor, while CloseHandle is still its own.
template <typename Handle, Handle kClosed>
class OpenDeviceDrive : public ScsiDrive {
 public:
  // Closes the device in use, if any: from then on every command is rejected.
  void CloseDevice() override {
    std::lock_guard lock(deviceMutex_);
    CloseLocked();
  }

 protected:
  virtual Handle OpenHandle(const std::string& path) = 0;
  virtual void CloseHandle(Handle handle) = 0;
  virtual ScsiReply SendOn(Handle handle, const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                           uint32_t timeoutSeconds) = 0;

  // Closes the device in use and opens `path` instead; false when it does not open.
  bool OpenDevice(const std::string& path) {
    std::lock_guard lock(deviceMutex_);
    CloseLocked();
    deviceHandle = OpenHandle(path);
    return deviceHandle != kClosed;
  }

  ScsiReply SendCommand(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                        uint32_t timeoutSeconds) override {
    // Held for the whole command, so that a selection from the user-interface thread never
    // closes the handle under a command of the worker.
    std::lock_guard lock(deviceMutex_);
    if (deviceHandle == kClosed) return {};
    return SendOn(deviceHandle, cdb, data, length, timeoutSeconds);
  }

  // INQUIRY on a handle of its own, leaving the device in use alone; the data stays in
  // inquiryData. A device that does not open or answer is of type kNoDeviceType.
  uint8_t InquireDeviceType(const std::string& path) {
    Handle handle = OpenHandle(path);
    if (handle == kClosed) return kNoDeviceType;
    inquiryStorage_.Clear();
    inquiryData = inquiryStorage_.data();
    ScsiReply reply = SendOn(handle, InquiryCdb(), inquiryStorage_.data(), kInquiryLength,
                             kCommandTimeoutSeconds);
    CloseHandle(handle);
    // Whatever a failed INQUIRY left in the buffer says nothing about the device.
    return reply.result == ScsiResult::kOk ? PeripheralDeviceType(inquiryData) : kNoDeviceType;
  }

  const uint8_t* inquiryData = nullptr;

 private:
  void CloseLocked() {
    if (deviceHandle != kClosed) CloseHandle(deviceHandle);
    deviceHandle = kClosed;
  }

  std::mutex deviceMutex_;
  Handle deviceHandle = kClosed;
  TransferBuffer<143> inquiryStorage_;
};

}  // namespace reelout
