/*
 * Carries SCSI commands to Windows volumes through the pass-through device controls. ListDrives
 * walks the drive letters, keeps those that both the system and the device itself report as
 * CD/DVD, and stores them in table_ for SelectListedEntry. Every selection ends in a volume path
 * that OpenDevice receives. SendOn uses the buffered request for commands without data and the
 * direct one for the rest; both share FillHeader for the setup and ReplyOf for the outcome.
 */
#include "drive/spti/spti_drive.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "drive/spti/pass_through_request.h"

namespace reelout {

namespace {

constexpr int kDriveLetters = 26;

template <typename Header>
void FillHeader(Header& header, const ScsiCdb& cdb, uint32_t timeoutSeconds, uint32_t senseOffset) {
  // The size of the header alone, without the sense buffer behind it: 44 bytes on a 32-bit system,
  // 56 on a 64-bit one.
  header.length = sizeof(Header);
  header.cdbLength = cdb.length;
  header.senseInfoLength = kPassThroughSenseLength;
  header.dataIn = kScsiIoctlDataIn;
  header.timeOutValue = timeoutSeconds;
  // Counted from the start of the whole request, which is also the start of the header, its first
  // member.
  header.senseInfoOffset = senseOffset;
  // All 16 bytes are copied whatever the command; cdbLength tells how many of them count.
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
    // The returned length is capped at the 32-byte array, so SenseKey cannot read past it.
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
  // The escaped backslashes halve: letter E gives \\.\E: as the path, which names the volume
  // itself and not its root directory.
  return std::string("\\\\.\\") + letter + ":";
}

CSptiDrive::CSptiDrive(std::unique_ptr<SptiSystem> system) : system_(std::move(system)) {}

CSptiDrive::~CSptiDrive() {
  // Needs system_ and this class's CloseHandle, so it cannot wait for the base destructor.
  CloseDevice();
}

DeviceHandle CSptiDrive::OpenHandle(const std::string& path) {
  return system_->OpenDevice(path);
}

void CSptiDrive::CloseHandle(DeviceHandle handle) {
  system_->CloseDevice(handle);
}

bool CSptiDrive::SelectDriveLetter(char letter) {
  return OpenDevice(VolumeDevicePath(letter));
}

bool CSptiDrive::SelectDevice(const std::string& device) {
  // Exactly a letter and a colon: "e:" is accepted and becomes E, while "E:\" is refused and drops
  // the device in use. The cast is needed because isalpha is undefined for negative char values.
  if (device.size() != 2 || device[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(device[0]))) {
    CloseDevice();
    return false;
  }
  return SelectDriveLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(device[0]))));
}

bool CSptiDrive::SelectListedEntry(int row) {
  const SptiDriveEntry* entry = table_.Find(row);
  if (!entry) {
    CloseDevice();
    return false;
  }
  return SelectDriveLetter(entry->letter);
}

ScsiReply CSptiDrive::SendOn(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data,
                             uint32_t length, uint32_t timeoutSeconds) {
  if (length == 0) return SendBuffered(handle, cdb, timeoutSeconds);
  return SendDirect(handle, cdb, data, length, timeoutSeconds);
}

ScsiReply CSptiDrive::SendBuffered(DeviceHandle handle, const ScsiCdb& cdb,
                                   uint32_t timeoutSeconds) {
  BufferedPassThroughRequest request;
  // Zeroing first leaves the status, the address fields and the sense bytes at 0 wherever nothing
  // is written later.
  std::memset(&request, 0, sizeof request);
  FillHeader(request.header, cdb, timeoutSeconds, offsetof(BufferedPassThroughRequest, sense));
  request.header.dataTransferLength = 0;
  request.header.dataBufferOffset = offsetof(BufferedPassThroughRequest, data);
  // Both lengths stop before the data array: on a 32-bit system 44 bytes go in and 80 may come
  // back, the header and the sense buffer.
  bool sent = system_->SendIoControl(handle, kIoctlScsiPassThrough, &request, kBufferedInputLength,
                                     kBufferedOutputLength);
  return ReplyOf(sent, request, 0);
}

ScsiReply CSptiDrive::SendDirect(DeviceHandle handle, const ScsiCdb& cdb, uint8_t* data,
                                 uint32_t length, uint32_t timeoutSeconds) {
  DirectPassThroughRequest request;
  std::memset(&request, 0, sizeof request);
  FillHeader(request.header, cdb, timeoutSeconds, offsetof(DirectPassThroughRequest, sense));
  request.header.dataTransferLength = length;
  request.header.dataBuffer = data;
  // The full request goes both ways, since status, length and sense bytes return in it; the
  // sectors themselves go straight to the caller's buffer.
  bool sent = system_->SendIoControl(handle, kIoctlScsiPassThroughDirect, &request,
                                     kDirectRequestLength, kDirectRequestLength);
  // The system leaves the length it transferred in the header; more than asked is not data.
  uint32_t transferred = std::min(request.header.dataTransferLength, length);
  return ReplyOf(sent, request, transferred);
}

void CSptiDrive::ListDrives() {
  table_.Clear();
  uint32_t mask = system_->LogicalDriveMask();
  for (int i = 0; i < kDriveLetters && !table_.Full(); ++i) {
    char letter = static_cast<char>('A' + i);
    // Bit i stands for the letter 'A' + i, so a mask of 0x14 holds C and E. The system's drive
    // type is checked first, so no INQUIRY goes to a volume of another type.
    if (!(mask >> i & 1) || system_->DriveType(DriveLetterAddress(letter)) != kDriveTypeCdRom) {
      continue;
    }
    // The device's own answer decides; a drive that does not report the CD/DVD type gets no row.
    if (InquireDeviceType(VolumeDevicePath(letter)) != kCdDvdDeviceType) continue;
    SptiDriveEntry entry;
    entry.letter = letter;
    FillDriveEntry(entry.texts, inquiryData);
    table_.Add(entry, DriveRowText(DriveLetterAddress(letter), entry.texts), driveList);
  }
  table_.Finish(driveList);
}

}  // namespace reelout
