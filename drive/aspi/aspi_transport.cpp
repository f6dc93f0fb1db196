#include "drive/aspi/aspi_transport.h"

#include <algorithm>
#include <cstring>

#include "drive/disc_drive.h"
#include "drive/drive_entry.h"

namespace reelout {

namespace {

constexpr uint8_t kTargetsPerAdapter = 8;
constexpr uint8_t kLunsPerTarget = 8;

uint8_t StatusOf(uint32_t supportInfo) {
  return static_cast<uint8_t>(supportInfo >> 8);
}
uint8_t AdaptersOf(uint32_t supportInfo) {
  return static_cast<uint8_t>(supportInfo);
}

// What a destroyed transport left to requests the library may still complete: kept,
// reachable, for the rest of the process.
std::vector<std::shared_ptr<void>>& Abandoned() {
  static auto* abandoned = new std::vector<std::shared_ptr<void>>;
  return *abandoned;
}

}  // namespace

AspiTransport::AspiTransport(std::unique_ptr<AspiSystem> system, MessageShower showMessage)
    : system_(std::move(system)),
      showMessage_(std::move(showMessage)),
      request_(std::make_unique<AspiRequest>()) {
  Load();
}

void AspiTransport::Load() {
  libraryOpen_ = system_->OpenLibrary(kAspiLibraryName);
  // A library without both entry points is of no use: treated as no library at all.
  if (libraryOpen_ && !system_->FindEntryPoints("GetASPI32SupportInfo", "SendASPI32Command")) {
    system_->CloseLibrary();
    libraryOpen_ = false;
  }
  if (!libraryOpen_) {
    failure_ = DriveFailure::kLibraryMissing;
    return;
  }
  uint32_t supportInfo = system_->SupportInfo();
  if (StatusOf(supportInfo) != kSsComp) {
    failure_ = DriveFailure::kNoAdapter;
    return;
  }
  adapterCount_ = AdaptersOf(supportInfo);
}

AspiTransport::~AspiTransport() {
  ReclaimParked();
  if (!parked_.empty()) {
    // The library may still complete these and write into their blocks, buffers and events:
    // all of it, and the library itself, stays for the rest of the process.
    for (ParkedRequest& parked : parked_) Abandoned().push_back(std::move(parked.request));
    Abandoned().push_back(std::move(system_));
    return;
  }
  if (libraryOpen_) system_->CloseLibrary();
}

bool AspiTransport::Open(const ScsiAddress& address) {
  selectedAddress_.store(
      uint32_t{address.adapter} | uint32_t{address.target} << 8 | uint32_t{address.lun} << 16,
      std::memory_order_relaxed);
  return true;
}

ScsiAddress AspiTransport::Selected() const {
  uint32_t packed = selectedAddress_.load(std::memory_order_relaxed);
  return {{},
          static_cast<uint8_t>(packed),
          static_cast<uint8_t>(packed >> 8),
          static_cast<uint8_t>(packed >> 16)};
}

SrbExecScsiCmd& AspiTransport::NewRequest(const ScsiAddress& address, const ScsiCdb& cdb,
                                          uint32_t length) {
  SrbExecScsiCmd& request = request_->srb;
  std::memset(&request, 0, sizeof request);
  request.srbCmd = kScExecScsiCmd;
  request.srbHaId = address.adapter;
  request.srbTarget = address.target;
  request.srbLun = address.lun;
  request.srbFlags = length ? kSrbDirIn : 0;
  request.srbBufLen = length;
  request.srbBufPointer = length ? request_->data.data() : nullptr;
  request.srbSenseLen = kAspiSenseLength;
  request.srbCdbLen = cdb.length;
  std::memcpy(request.cdbByte, cdb.bytes.data(), sizeof request.cdbByte);
  return request;
}

uint8_t AspiTransport::ExecuteSrb() {
  ReclaimParked();
  SrbExecScsiCmd& request = request_->srb;
  AspiEvent event = system_->NewEvent();
  if (!event) return request.srbStatus;
  request.srbPostProc = event;
  request.srbFlags |= kSrbEventNotify;
  if (system_->SendCommand(&request) != kSsPending ||
      system_->WaitForEvent(event, kAspiWaitMilliseconds) != AspiWait::kTimedOut) {
    system_->DeleteEvent(event);
    return request.srbStatus;
  }
  bool aborted = AbortSrb(request);
  uint8_t status = request.srbStatus;
  if (aborted) {
    system_->DeleteEvent(event);
  } else {
    // The library may still complete the request: its block and event must outlive this call.
    parked_.push_back({std::move(request_), event});
    request_ = std::make_unique<AspiRequest>();
  }
  showMessage_("Timeout.");
  return status;
}

bool AspiTransport::AbortSrb(SrbExecScsiCmd& request) {
  SrbAbort abort;
  std::memset(&abort, 0, sizeof abort);
  abort.srbCmd = kScAbortSrb;
  abort.srbHaId = request.srbHaId;
  abort.srbToAbort = &request;
  if (system_->SendCommand(&abort) == kSsComp) return true;
  showMessage_("Abort Failed.");
  return false;
}

void AspiTransport::ReclaimParked() {
  std::erase_if(parked_, [this](ParkedRequest& parked) {
    if (system_->WaitForEvent(parked.event, 0) != AspiWait::kSignalled) return false;
    system_->DeleteEvent(parked.event);
    return true;
  });
}

uint8_t AspiTransport::Execute(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data,
                               uint32_t length) {
  length = std::min<uint32_t>(length, kMaxSectorsPerRead * kSectorSize);
  NewRequest(address, cdb, length);
  AspiRequest* request = request_.get();
  uint8_t status = ExecuteSrb();
  // A parked request keeps its buffer; nothing of it is data for the caller.
  if (status == kSsComp && request == request_.get() && length) {
    std::memcpy(data, request->data.data(), length);
  }
  return status;
}

ScsiReply AspiTransport::Reply(uint8_t status, uint32_t length) const {
  ScsiReply reply;
  // Only an error status counts as a failure; an invalid adapter, an aborted or an unsent
  // request does not.
  switch (status) {
    case kSsComp:
      // ASPI reports no residue: a completed request delivered everything.
      reply.result = ScsiResult::kOk;
      reply.transferred = length;
      break;
    case kSsErr:
      reply.result = ScsiResult::kFailed;
      reply.senseKey = SenseKey(request_->srb.senseArea, kAspiSenseLength);
      break;
    default:
      break;
  }
  return reply;
}

ScsiReply AspiTransport::Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length, uint32_t) {
  return Reply(Execute(Selected(), cdb, data, length), length);
}

ScsiReply AspiTransport::SendTo(const ScsiAddress& address, const ScsiCdb& cdb, uint8_t* data,
                                uint32_t length, uint32_t) {
  return Reply(Execute(address, cdb, data, length), length);
}

std::string AspiTransport::RowAddress(const ScsiAddress& address) {
  SrbGetDiskInfo info;
  std::memset(&info, 0, sizeof info);
  info.srbCmd = kScGetDiskInfo;
  info.srbHaId = address.adapter;
  info.srbTarget = address.target;
  info.srbLun = address.lun;
  // The result is not looked at: a request that leaves the field at 0 gives the letter A.
  system_->SendCommand(&info);
  return DriveLetterAddress(static_cast<char>(static_cast<uint8_t>('A' + info.srbInt13HDriveInfo)));
}

void AspiTransport::ScanAdapter(uint8_t adapter, std::vector<ScsiAddress>& devices) {
  SrbHaInquiry inquiry;
  std::memset(&inquiry, 0, sizeof inquiry);
  inquiry.srbCmd = kScHaInquiry;
  inquiry.srbHaId = adapter;
  if (system_->SendCommand(&inquiry) != kSsComp) return;
  for (uint8_t target = 0; target < kTargetsPerAdapter; ++target) {
    if (target == inquiry.haScsiId) continue;
    for (uint8_t lun = 0; lun < kLunsPerTarget; ++lun)
      devices.push_back({{}, adapter, target, lun});
  }
}

std::vector<ScsiAddress> AspiTransport::FindDevices() {
  std::vector<ScsiAddress> devices;
  for (uint8_t adapter = 0; adapter < adapterCount_; ++adapter) ScanAdapter(adapter, devices);
  return devices;
}

}  // namespace reelout
