#include "drive/scsi_drive.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace reelout {

ScsiDrive::ScsiDrive(std::unique_ptr<ScsiTransport> transport)
    : buffers_(std::make_unique<Buffers>()), transport_(std::move(transport)) {}

ScsiDrive::~ScsiDrive() = default;

ScsiReply ScsiDrive::Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                          uint32_t timeoutSeconds) {
  std::lock_guard lock(transportMutex_);
  return transport_->Send(cdb, data, length, timeoutSeconds);
}

bool ScsiDrive::IsReady() {
  // The first TEST UNIT READY after a disc change reports the change; the second tells
  // whether the disc can be used.
  if (Send(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds).result ==
      ScsiResult::kFailed) {
    return false;
  }
  return Send(TestUnitReadyCdb(), nullptr, 0, kTestUnitReadyTimeoutSeconds).result !=
         ScsiResult::kFailed;
}

namespace {

// Whether asking again may bring what a read did not deliver: a short transfer, a medium or
// hardware error and a unit attention may pass; a request the device refuses as illegal, or
// one that never reached it, will not.
bool WorthRetrying(const ScsiReply& reply) {
  if (reply.result == ScsiResult::kNotSent) return false;
  switch (reply.senseKey) {
    case kSenseNoSense:
    case kSenseMediumError:
    case kSenseHardwareError:
    case kSenseUnitAttention:
    case kSenseAbortedCommand:
      return true;
    default:
      return false;
  }
}

}  // namespace

uint32_t ScsiDrive::Transfer(uint8_t* destination, uint32_t lba, uint32_t count, bool& sent) {
  uint32_t bytes = count * kSectorSize;
  uint8_t* staging = buffers_->staging.data();
  uint32_t done = 0;
  for (int attempt = 0; attempt < readAttempts_ && done < count; ++attempt) {
    ScsiReply reply = Send(Read10Cdb(lba + done, static_cast<uint8_t>(count - done)), staging,
                           bytes - done * kSectorSize, kCommandTimeoutSeconds);
    if (reply.result == ScsiResult::kNotSent) {
      sent = false;
      break;
    }
    // Only whole sectors of a good transfer are data; a failure status delivers none.
    uint32_t delivered = 0;
    if (reply.result == ScsiResult::kOk) {
      delivered = std::min(reply.transferred, bytes - done * kSectorSize) / kSectorSize;
    }
    std::memcpy(destination + size_t{done} * kSectorSize, staging, size_t{delivered} * kSectorSize);
    done += delivered;
    if (!WorthRetrying(reply)) break;
  }
  return done;
}

const uint8_t* ScsiDrive::Read(uint8_t* buffer, uint32_t lba, uint32_t count) {
  if (count == 0) return buffer;
  bool sent = true;
  uint32_t done = Transfer(buffer, lba, count, sent);
  if (!sent && done == 0) {
    // Nothing reached a device: the buffer stays as it was.
    CountUnread(lba, count);
    return buffer;
  }
  // One sector at a time, so that only the sectors that truly cannot be read are lost.
  for (uint32_t i = done; i < count; ++i) {
    uint8_t* sector = buffer + size_t{i} * kSectorSize;
    if (sent && count > 1 && Transfer(sector, lba + i, 1, sent) == 1) continue;
    std::memset(sector, 0, kSectorSize);
    CountUnread(lba + i, 1);
  }
  return buffer;
}

const uint8_t* ScsiDrive::ReadSector(uint32_t lba) {
  return Read(buffers_->sector.data(), lba, 1);
}

const uint8_t* ScsiDrive::Read32Sectors(uint32_t lba) {
  return Read(buffers_->read32.data(), lba, kMaxSectorsPerRead);
}

const uint8_t* ScsiDrive::ReadSectors(uint32_t lba, uint32_t count) {
  // Only the low 8 bits travel in the command; more than 32 sectors would overrun the buffer.
  count &= 0xFF;
  uint8_t* buffer = buffers_->readSectors.data();
  if (count > kMaxSectorsPerRead) {
    CountUnread(lba, count);
    return buffer;
  }
  return Read(buffer, lba, count);
}

uint32_t ScsiDrive::GetCapacity() {
  uint8_t* reply = buffers_->capacity.data();
  std::memset(reply, 0, kCapacityReplyLength);
  // 0 after a failure: no disc edition has that size.
  ScsiReply result = Send(ReadCapacityCdb(), reply, kCapacityReplyLength, kCommandTimeoutSeconds);
  if (result.result != ScsiResult::kOk || result.transferred < kCapacityReplyLength) {
    return 0;
  }
  return DecodeCapacity(reply);
}

bool ScsiDrive::Eject() {
  // A device that never locked its tray may refuse the unlock: only the eject decides.
  Send(AllowMediumRemovalCdb(), nullptr, 0, kCommandTimeoutSeconds);
  return Send(EjectCdb(), nullptr, 0, kEjectTimeoutSeconds).result == ScsiResult::kOk;
}

DriveFailure ScsiDrive::Failure() const {
  return transport_->Failure();
}

uint8_t ScsiDrive::InquireDeviceType(const ScsiAddress& address) {
  buffers_->inquiry.Clear();
  uint8_t* data = buffers_->inquiry.data();
  ScsiReply reply =
      transport_->SendTo(address, InquiryCdb(), data, kInquiryLength, kCommandTimeoutSeconds);
  // Whatever a failed INQUIRY left in the buffer says nothing about the device.
  return reply.result == ScsiResult::kOk ? PeripheralDeviceType(data) : kNoDeviceType;
}

DriveListing ScsiDrive::ListDrives() {
  std::lock_guard lock(transportMutex_);
  listed_.clear();
  DriveListing listing;
  for (const ScsiAddress& address : transport_->FindDevices()) {
    if (listed_.size() >= kMaxListedDevices) break;
    if (InquireDeviceType(address) != kCdDvdDeviceType) continue;
    DriveEntry texts;
    FillDriveEntry(texts, buffers_->inquiry.data());
    listed_.push_back({address, transport_->RowAddress(address)});
    listing.rows.push_back(DriveRowText(listed_.back().rowAddress, texts));
  }
  if (listed_.empty()) listing.rows.emplace_back(kNoDriveRow);
  return listing;
}

bool ScsiDrive::Open(const ScsiAddress& address) {
  std::lock_guard lock(transportMutex_);
  return transport_->Open(address);
}

void ScsiDrive::CloseDevice() {
  std::lock_guard lock(transportMutex_);
  transport_->Close();
}

bool ScsiDrive::SelectListedEntry(int row) {
  if (row < 0 || static_cast<size_t>(row) >= listed_.size()) {
    CloseDevice();
    return false;
  }
  return Open(listed_[static_cast<size_t>(row)].address);
}

std::optional<ScsiAddress> ScsiDrive::AddressOf(const std::string& device) {
  if (std::optional<ScsiAddress> address = transport_->AddressOfName(device)) return address;
  // The system names its devices only through a listing: "e:" is the row "(E:) ...".
  std::string rowAddress = device;
  for (char& c : rowAddress) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (listed_.empty()) ListDrives();
  for (const ListedDevice& listed : listed_) {
    if (listed.rowAddress == rowAddress) return listed.address;
  }
  return std::nullopt;
}

bool ScsiDrive::SelectDevice(const std::string& device) {
  std::optional<ScsiAddress> address = AddressOf(device);
  if (!address) {
    CloseDevice();
    return false;
  }
  return Open(*address);
}

}  // namespace reelout
