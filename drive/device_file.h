#pragma once
// The one open handle of a device file through which a transport reaches the device in use
// (/dev/sr0, \\.\E:), and the short-lived handles a device scan asks other devices through.
// System is the transport's seam: OpenDevice(path) gives a handle or kClosed, CloseDevice
// closes one.

#include <string>

#include "drive/scsi_command.h"

namespace reelout {

template <typename System, typename Handle, Handle kClosed>
class DeviceFile {
 public:
  explicit DeviceFile(System& system) : system_(system) {}
  ~DeviceFile() { Close(); }
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;

  // Closes the device in use and opens path instead; false when it does not open.
  bool Open(const std::string& path) {
    Close();
    handle_ = system_.OpenDevice(path);
    return handle_ != kClosed;
  }
  void Close() {
    if (handle_ != kClosed) system_.CloseDevice(handle_);
    handle_ = kClosed;
  }

  // send(handle) on the device in use; with none, the command is not sent.
  template <typename Send>
  ScsiReply SendOnOpen(Send send) {
    return handle_ == kClosed ? ScsiReply{} : send(handle_);
  }
  // send(handle) on a handle of path's own, closed again; not sent when path does not open.
  template <typename Send>
  ScsiReply SendOnOwn(const std::string& path, Send send) {
    Handle handle = system_.OpenDevice(path);
    if (handle == kClosed) return {};
    ScsiReply reply = send(handle);
    system_.CloseDevice(handle);
    return reply;
  }

 private:
  System& system_;
  Handle handle_ = kClosed;
};

}  // namespace reelout
