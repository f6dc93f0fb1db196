/*
 * Sends SCSI commands to CD/DVD drives through the ASPI library and lists the drives it finds.
 * Execute has NewRequest fill the block in request_, ExecuteSrb send it and wait for its event,
 * then copies a completed reply from the block's own buffer to the caller. A request that times
 * out and cannot be aborted is parked with its buffer and event, and a fresh block takes its
 * place. ScanAdapter fills table_, from which SelectListedEntry and SelectDevice set the address
 * that SendCommand uses.
 */
#include "drive/aspi/aspi_drive.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace reelout {

namespace {

constexpr uint8_t kTargetsPerAdapter = 8;
constexpr uint8_t kLunsPerTarget = 8;

// The support information packs two bytes: the adapter count lowest, the status above it. 0x0102
// gives status 0x01 and 2 adapters.
uint8_t StatusOf(uint32_t supportInfo) {
  return static_cast<uint8_t>(supportInfo >> 8);
}
uint8_t AdaptersOf(uint32_t supportInfo) {
  return static_cast<uint8_t>(supportInfo);
}

// What a destroyed drive left to requests the library may still complete: kept, reachable,
// for the rest of the process.
std::vector<std::shared_ptr<void>>& Abandoned() {
  // Allocated and never deleted, so no destructor at process exit frees blocks that the library
  // may still write to.
  static auto* abandoned = new std::vector<std::shared_ptr<void>>;
  return *abandoned;
}

}  // namespace

CAspiDrive::CAspiDrive(std::unique_ptr<AspiSystem> system, AspiFrontEnd frontEnd)
    : system_(std::move(system)),
      frontEnd_(std::move(frontEnd)),
      request_(std::make_unique<AspiRequest>()) {
  Open();
}

void CAspiDrive::Open() {
  libraryOpen_ = system_->OpenLibrary(kAspiLibraryName);
  // A library without both entry points is of no use: treated as no library at all.
  if (libraryOpen_ && !system_->FindEntryPoints("GetASPI32SupportInfo", "SendASPI32Command")) {
    system_->CloseLibrary();
    libraryOpen_ = false;
  }
  if (!libraryOpen_) {
    Refuse("WNASPI32.DLL not found. Exit program.");
    return;
  }
  uint32_t supportInfo = system_->SupportInfo();
  if (StatusOf(supportInfo) != kSsComp) {
    Refuse("SCSI device not found.");
    return;
  }
  adapterCount = AdaptersOf(supportInfo);
}

void CAspiDrive::Refuse(const char* message) {
  ShowMessage(message);
  if (frontEnd_.closeMainWindow) frontEnd_.closeMainWindow();
}

void CAspiDrive::ShowMessage(const std::string& text) {
  if (frontEnd_.showMessage) {
    frontEnd_.showMessage(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

CAspiDrive::~CAspiDrive() {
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

void CAspiDrive::SelectTarget(uint8_t adapter, uint8_t target, uint8_t lun) {
  // One atomic word, so that a reader on another thread never gets the adapter of one drive with
  // the target of another: adapter 1, target 2, lun 3 pack to 0x030201. Relaxed order covers this
  // word alone.
  selectedAddress.store(uint32_t{adapter} | uint32_t{target} << 8 | uint32_t{lun} << 16,
                        std::memory_order_relaxed);
}

CAspiDrive::Address CAspiDrive::Selected() const {
  uint32_t packed = selectedAddress.load(std::memory_order_relaxed);
  return {static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
          static_cast<uint8_t>(packed >> 16)};
}

bool CAspiDrive::SelectListedEntry(int row) {
  const AspiDriveEntry* entry = table_.Find(row);
  if (!entry) return false;
  SelectTarget(entry->adapter, entry->target, entry->lun);
  return true;
}

bool CAspiDrive::SelectDevice(const std::string& device) {
  if (device.size() != 2 || device[1] != ':') return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(device[0])));
  // Scans only while the table is empty. driveList is set aside meanwhile, so the scan fills
  // table_ with a null list control and leaves the visible list alone.
  if (table_.entryCount == 0) {
    DriveListControl* list = driveList;
    driveList = nullptr;
    ListDrives();
    driveList = list;
  }
  for (uint32_t i = 0; i < table_.entryCount; ++i) {
    if (table_.entries[i].letter == letter) return SelectListedEntry(static_cast<int>(i));
  }
  return false;
}

SrbExecScsiCmd& CAspiDrive::NewRequest(Address address, const ScsiCdb& cdb, uint32_t length) {
  SrbExecScsiCmd& request = request_->srb;
  // The block is reused, so clearing it removes the last command's status, sense data and event. A
  // command without data keeps a zero direction flag and a null buffer.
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

uint8_t CAspiDrive::ExecuteSrb() {
  ReclaimParked();
  SrbExecScsiCmd& request = request_->srb;
  AspiEvent event = system_->NewEvent();
  // Without an event nothing is sent; the status returned is the zero that NewRequest left.
  if (!event) return request.srbStatus;
  request.srbPostProc = event;
  request.srbFlags |= kSrbEventNotify;
  // Only a pending request is waited for; any other answer is final and skips the wait.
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
  ShowMessage("Timeout.");
  return status;
}

bool CAspiDrive::AbortSrb(SrbExecScsiCmd& request) {
  SrbAbort abort;
  std::memset(&abort, 0, sizeof abort);
  abort.srbCmd = kScAbortSrb;
  abort.srbHaId = request.srbHaId;
  abort.srbToAbort = &request;
  // The abort's answer comes straight from the call, without an event. True tells ExecuteSrb that
  // it may delete the request's event and keep using the block.
  if (system_->SendCommand(&abort) == kSsComp) return true;
  ShowMessage("Abort Failed.");
  return false;
}

void CAspiDrive::ReclaimParked() {
  // A wait of 0 only polls. A signalled event means that the library has finished with the
  // request, so erasing the entry frees its block and buffer; the others stay for the next command
  // or the destructor.
  std::erase_if(parked_, [this](ParkedRequest& parked) {
    if (system_->WaitForEvent(parked.event, 0) != AspiWait::kSignalled) return false;
    system_->DeleteEvent(parked.event);
    return true;
  });
}

uint8_t CAspiDrive::Execute(Address address, const ScsiCdb& cdb, uint8_t* data, uint32_t length) {
  length = std::min<uint32_t>(length, kMaxSectorsPerRead * kSectorSize);
  NewRequest(address, cdb, length);
  // ExecuteSrb replaces request_ when it parks a request. The parked block is still alive then, so
  // the new one has another address and the comparison below detects the swap.
  AspiRequest* request = request_.get();
  uint8_t status = ExecuteSrb();
  // A parked request keeps its buffer; nothing of it is data for the caller.
  if (status == kSsComp && request == request_.get() && length) {
    std::memcpy(data, request->data.data(), length);
  }
  return status;
}

ScsiReply CAspiDrive::SendCommand(const ScsiCdb& cdb, uint8_t* data, uint32_t length, uint32_t) {
  ScsiReply reply;
  // Only an error status counts as a failure; an invalid adapter, an aborted or an unsent
  // request does not.
  switch (Execute(Selected(), cdb, data, length)) {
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

uint8_t CAspiDrive::InquireDeviceType(uint8_t adapter, uint8_t target, uint8_t lun) {
  // One buffer serves all inquiries, and clearing it keeps an earlier drive's bytes out of a short
  // reply. inquiryData points into it, so ScanAdapter must use a reply before the next inquiry.
  inquiryStorage_.Clear();
  inquiryData = inquiryStorage_.data();
  if (Execute({adapter, target, lun}, InquiryCdb(), inquiryStorage_.data(), kInquiryLength) !=
      kSsComp) {
    return kNoDeviceType;
  }
  return PeripheralDeviceType(inquiryData);
}

char CAspiDrive::QueryDriveLetter(uint8_t adapter, uint8_t target, uint8_t lun) {
  SrbGetDiskInfo info;
  std::memset(&info, 0, sizeof info);
  info.srbCmd = kScGetDiskInfo;
  info.srbHaId = adapter;
  info.srbTarget = target;
  info.srbLun = lun;
  system_->SendCommand(&info);
  // The drive number counts from A: 4 gives 'E'.
  return static_cast<char>(static_cast<uint8_t>('A' + info.srbInt13HDriveInfo));
}

void CAspiDrive::ScanAdapter(uint8_t adapter) {
  SrbHaInquiry inquiry;
  std::memset(&inquiry, 0, sizeof inquiry);
  inquiry.srbCmd = kScHaInquiry;
  inquiry.srbHaId = adapter;
  if (system_->SendCommand(&inquiry) != kSsComp) return;
  for (uint8_t target = 0; target < kTargetsPerAdapter; ++target) {
    // The adapter's own SCSI ID is no drive.
    if (target == inquiry.haScsiId) continue;
    for (uint8_t lun = 0; lun < kLunsPerTarget; ++lun) {
      // A full table does not end the scan: later drives are still inquired, then passed over.
      if (InquireDeviceType(adapter, target, lun) != kCdDvdDeviceType || table_.Full()) continue;
      AspiDriveEntry entry;
      entry.adapter = adapter;
      entry.target = target;
      entry.lun = lun;
      FillDriveEntry(entry.texts, inquiryData);
      entry.letter = QueryDriveLetter(adapter, target, lun);
      table_.Add(entry, DriveRowText(DriveLetterAddress(entry.letter), entry.texts), driveList);
    }
  }
}

void CAspiDrive::ListDrives() {
  table_.Clear();
  for (uint8_t adapter = 0; adapter < adapterCount; ++adapter) ScanAdapter(adapter);
  table_.Finish(driveList);
}

}  // namespace reelout
