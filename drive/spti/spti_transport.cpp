/*
 * Finds the CD-ROM drive letters and carries each command to a volume device as a pass-through
 * request. Send works on the device chosen by Open and SendTo on a path given with the call; both
 * end in SendOn, which picks the buffered or the direct layout by the data length. Either way
 * FillHeader sets the fields the two layouts share, and ReplyOf turns the returned header and
 * sense bytes into a ScsiReply.
 */
#include "drive/spti/spti_transport.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "drive/drive_entry.h"
#include "drive/spti/pass_through_request.h"

namespace reelout {

namespace {

constexpr int kDriveLetters = 26;
// Counts the characters of "\\.\" in front of the drive letter.
constexpr size_t kVolumePrefixLength = 4;

// Serves both header layouts, whose common fields have the same names. The caller zeroes the
// request first and adds the data length and the buffer, which differ between the two.
template <typename Header>
void FillHeader(Header& header, const ScsiCdb& cdb, uint32_t timeoutSeconds, uint32_t senseOffset) {
  header.length = sizeof(Header);
  header.cdbLength = cdb.length;
  header.senseInfoLength = kPassThroughSenseLength;
  header.dataIn = kScsiIoctlDataIn;
  // This interface takes whole seconds, so the value goes in unconverted.
  header.timeOutValue = timeoutSeconds;
  header.senseInfoOffset = senseOffset;
  // All 16 bytes are copied whatever the command's length; cdbLength tells how many of them count.
  std::memcpy(header.cdb, cdb.bytes.data(), sizeof header.cdb);
}

// The system writes back the status, the sense bytes it returned and, for the direct request,
// the bytes actually transferred.
template <typename Request>
ScsiReply ReplyOf(bool sent, const Request& request, uint32_t transferred) {
  ScsiReply reply;
  // A request the system rejects leaves the status at 0: not a failure of the device.
  if (!sent) return reply;
  if (request.header.scsiStatus != 0) {
    reply.result = ScsiResult::kFailed;
    // The returned length is capped at the size of the sense array, so SenseKey is never told of
    // more bytes than the request holds.
    uint32_t senseLength = std::min<uint32_t>(request.header.senseInfoLength, sizeof request.sense);
    reply.senseKey = SenseKey(request.sense, senseLength);
    return reply;
  }
  reply.result = ScsiResult::kOk;
  reply.transferred = transferred;
  return reply;
}

}  // namespace

std::string VolumeDevicePath(char letter) {
  return std::string("\\\\.\\") + letter + ":";
}

// device_ refers to *system_, so system_ must stay declared before it.
SptiTransport::SptiTransport(std::unique_ptr<SptiSystem> system)
    : system_(std::move(system)), device_(*system_) {}

bool SptiTransport::Open(const ScsiAddress& address) {
  return device_.Open(address.path);
}

void SptiTransport::Close() {
  device_.Close();
}

ScsiReply SptiTransport::Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                              uint32_t timeoutSeconds) {
  return device_.SendOnOpen(
      [&](DeviceHandle handle) { return SendOn(handle, cdb, data, length, timeoutSeconds); });
}

std::vector<ScsiAddress> SptiTransport::FindDevices() {
  std::vector<ScsiAddress> devices;
  uint32_t mask = system_->LogicalDriveMask();
  for (int i = 0; i < kDriveLetters; ++i) {
    char letter = static_cast<char>('A' + i);
    // The mask is tested first, so only letters that exist are asked for their type. With mask
    // 0x14, bits 2 and 4 are set and just C and E are asked.
    if (!(mask >> i & 1) || system_->DriveType(DriveLetterAddress(letter)) != kDriveTypeCdRom) {
      continue;
    }
    devices.push_back({VolumeDevicePath(letter)});
  }
  return devices;
}

ScsiReply SptiTransport::SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data,
                                uint32_t length, uint32_t timeoutSeconds) {
  return device_.SendOnOwn(address.path, [&](DeviceHandle handle) {
    return SendOn(handle, cdb, data, length, timeoutSeconds);
  });
}

std::string SptiTransport::RowAddress(const ScsiAddress& address) {
  // The letter stands behind "\\.\".
  return DriveLetterAddress(address.path[kVolumePrefixLength]);
}

std::optional<ScsiAddress> SptiTransport::AddressOfName(const std::string& name) {
  // The cast to unsigned char matters because isalpha is undefined for negative values, which a
  // plain char can hold.
  if (name.size() != 2 || name[1] != ':' || !std::isalpha(static_cast<unsigned char>(name[0]))) {
    return std::nullopt;
  }
  // Upper case makes "e:" yield the same path as the scan's entry for E.
  return ScsiAddress{
      VolumeDevicePath(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))))};
}

ScsiReply SptiTransport::SendOn(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data,
                                uint32_t length, uint32_t timeoutSeconds) {
  if (length == 0) return SendBuffered(handle, cdb, timeoutSeconds);
  return SendDirect(handle, cdb, data, length, timeoutSeconds);
}

ScsiReply SptiTransport::SendBuffered(DeviceHandle handle, const ScsiCdb& cdb,
                                      uint32_t timeoutSeconds) {
  BufferedPassThroughRequest request;
  // Zeroing also clears scsiStatus and the fields FillHeader leaves alone, such as pathId,
  // targetId and lun.
  std::memset(&request, 0, sizeof request);
  FillHeader(request.header, cdb, timeoutSeconds, offsetof(BufferedPassThroughRequest, sense));
  request.header.dataTransferLength = 0;
  request.header.dataBufferOffset = offsetof(BufferedPassThroughRequest, data);
  // The output length ends where data begins, so the sense buffer comes back but no data bytes do.
  bool sent = system_->SendIoControl(handle, kIoctlScsiPassThrough, &request, kBufferedInputLength,
                                     kBufferedOutputLength);
  return ReplyOf(sent, request, 0);
}

ScsiReply SptiTransport::SendDirect(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data,
                                    uint32_t length, uint32_t timeoutSeconds) {
  DirectPassThroughRequest request;
  std::memset(&request, 0, sizeof request);
  FillHeader(request.header, cdb, timeoutSeconds, offsetof(DirectPassThroughRequest, sense));
  request.header.dataTransferLength = length;
  request.header.dataBuffer = data;
  // Only the header and sense buffer travel in the request; the data reaches the caller's buffer
  // through dataBuffer, which must stay valid during the call.
  bool sent = system_->SendIoControl(handle, kIoctlScsiPassThroughDirect, &request,
                                     kDirectRequestLength, kDirectRequestLength);
  // The system leaves the length it transferred in the header; more than asked is not data.
  uint32_t transferred = std::min(request.header.dataTransferLength, length);
  // ReplyOf passes the count on only for a successful command; after a rejected request it may
  // still be the length asked for.
  return ReplyOf(sent, request, transferred);
}

}  // namespace reelout
