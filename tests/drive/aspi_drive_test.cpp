/*
 * Runs CAspiDrive against a simulated ASPI library, with no hardware and no real waiting. The
 * drive sends request blocks to FakeAspiSystem, which checks their fields, looks up the addressed
 * FakeScsiDevice and answers at once, through an event, or not at all. A request without an answer
 * stays pending until an abort is accepted or CompleteLate() finishes it. The fixture hands the
 * fake to the drive and keeps a raw pointer to it; Renew() has to come before each further
 * Create(), with the fake set up afresh in between.
 */
#include "drive/aspi/aspi_drive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "drive/selectable_drive.h"
#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::DeviceAnswer;
using testing::FakeScsiDevice;
using testing::InquiryData;
using testing::TestImage;

using Address = std::tuple<uint8_t, uint8_t, uint8_t>;

constexpr uint8_t kSsAborted = 0x02;
constexpr uint8_t kSsAbortFail = 0x03;
constexpr uint8_t kSsInvalidHa = 0x81;
constexpr uint8_t kSsNoDevice = 0x82;

// An ASPI library with host adapters and devices behind them; every request block is checked.
class FakeAspiSystem : public AspiSystem {
 public:
  bool libraryPresent = true;
  bool entryPointsPresent = true;
  // The low byte is the adapter count and the byte above it the status: 0x0101 is one adapter with
  // status 1.
  uint32_t supportInfo = 0x0101;
  std::vector<uint8_t> adapterIds = {7};  // own SCSI id per adapter
  std::map<Address, FakeScsiDevice*> devices;
  std::map<Address, uint8_t> driveNumbers;  // SRB_Int13HDriveInfo per address
  bool completeAtOnce = false;
  bool eventsFail = false;
  bool abortAccepted = true;

  std::vector<Address> inquiries;
  Address lastAddress;  // of the last SCSI command
  std::vector<std::vector<uint8_t>> cdbs;
  std::vector<uint32_t> waits;
  int aborts = 0;
  bool libraryClosed = false;
  bool* closedFlag = nullptr;         // outlives the fake, which the drive owns
  SrbExecScsiCmd* pending = nullptr;  // a request the device never answered

  bool OpenLibrary(const char* name) override {
    EXPECT_STREQ(name, "WNASPI32.DLL");
    return libraryPresent;
  }
  bool FindEntryPoints(const char* supportInfoName, const char* sendCommandName) override {
    EXPECT_STREQ(supportInfoName, "GetASPI32SupportInfo");
    EXPECT_STREQ(sendCommandName, "SendASPI32Command");
    return entryPointsPresent;
  }
  uint32_t SupportInfo() override { return supportInfo; }
  void CloseLibrary() override {
    libraryClosed = true;
    if (closedFlag) *closedFlag = true;
  }

  AspiEvent NewEvent() override {
    if (eventsFail) return nullptr;
    // The event is a plain int, 0 until completion sets it to 1.
    auto* event = new int(0);
    live.insert(event);
    return event;
  }
  AspiWait WaitForEvent(AspiEvent event, uint32_t milliseconds) override {
    EXPECT_TRUE(live.count(event));
    waits.push_back(milliseconds);
    // Nothing sleeps here: an unset event is reported as timed out at once, so the five-second
    // case runs instantly and the recorded duration is what shows the limit.
    return *static_cast<int*>(event) ? AspiWait::kSignalled : AspiWait::kTimedOut;
  }
  void DeleteEvent(AspiEvent event) override {
    // A second or foreign delete finds nothing to erase, and the assertion returns before freeing
    // the pointer.
    ASSERT_EQ(live.erase(event), 1u);
    delete static_cast<int*>(event);
  }

  uint32_t SendCommand(void* srb) override {
    switch (*static_cast<uint8_t*>(srb)) {
      case kScHaInquiry:
        return HaInquiry(*static_cast<SrbHaInquiry*>(srb));
      case kScExecScsiCmd:
        return Execute(*static_cast<SrbExecScsiCmd*>(srb));
      case kScAbortSrb:
        return Abort(*static_cast<SrbAbort*>(srb));
      case kScGetDiskInfo: {
        auto& info = *static_cast<SrbGetDiskInfo*>(srb);
        // An address without an entry gets 0, which is listed as A:, while 4 is listed as E:.
        info.srbInt13HDriveInfo = driveNumbers[{info.srbHaId, info.srbTarget, info.srbLun}];
        return kSsComp;
      }
    }
    ADD_FAILURE() << "unknown request";
    return 0xE0;
  }

  // When set, the request left pending completes in the middle of the next read.
  bool completeDuringNextRead = false;

  // The library finishes a request whose abort it refused, long after the time-out.
  void CompleteLate() {
    pending->srbStatus = kSsComp;
    // Fills the whole buffer with a value a test can recognise, so the request, its buffer and its
    // event must still exist when this runs.
    std::memset(pending->srbBufPointer, 0x5A, pending->srbBufLen);
    *static_cast<int*>(pending->srbPostProc) = 1;
    pending = nullptr;
  }

  std::set<void*> live;

 private:
  uint32_t HaInquiry(SrbHaInquiry& srb) {
    // Lets the support info promise more adapters than answer: a count of 3 with two ids leaves
    // adapter 2 invalid.
    if (srb.srbHaId >= adapterIds.size()) return kSsInvalidHa;
    srb.haScsiId = adapterIds[srb.srbHaId];
    srb.srbStatus = kSsComp;
    return kSsComp;
  }

  uint32_t Execute(SrbExecScsiCmd& srb) {
    uint8_t opcode = srb.cdbByte[0];
    cdbs.emplace_back(srb.cdbByte, srb.cdbByte + srb.srbCdbLen);
    EXPECT_EQ(srb.srbCdbLen, opcode == 0x00 || opcode == 0x12 ? 6 : 10);
    EXPECT_EQ(srb.srbSenseLen, 14);
    EXPECT_EQ(srb.srbFlags, (srb.srbBufLen ? kSrbDirIn : 0) | kSrbEventNotify);
    void* event = srb.srbPostProc;  // a copy: the field is not aligned in a 64-bit build
    EXPECT_TRUE(live.count(event));
    EXPECT_EQ(srb.srbBufPointer != nullptr, srb.srbBufLen != 0);
    EXPECT_TRUE(testing::IsAligned16(srb.srbBufPointer));
    Address address{srb.srbHaId, srb.srbTarget, srb.srbLun};
    lastAddress = address;
    if (opcode == 0x12) {
      EXPECT_EQ(srb.srbBufLen, 128u);
      inquiries.push_back(address);
    }
    auto it = devices.find(address);
    if (it == devices.end()) {
      // The request is finished though its event stays unset, so the drive has to take the answer
      // from the status and not wait.
      srb.srbStatus = kSsNoDevice;
      return kSsNoDevice;
    }
    DeviceAnswer answer = it->second->Execute(srb.cdbByte, srb.srbBufPointer, srb.srbBufLen);
    // The device transfers this request's data first and the parked request completes after it; in
    // the opposite order a shared buffer would be overwritten with good data and hide the clash.
    if (completeDuringNextRead && pending && answer != DeviceAnswer::kNoAnswer) {
      completeDuringNextRead = false;
      CompleteLate();
    }
    if (answer == DeviceAnswer::kNoAnswer) {
      // Keeps a pointer into the drive's memory, so the request has to stay in place until an
      // abort is accepted or it completes late.
      pending = &srb;
      return kSsPending;
    }
    srb.srbStatus = answer == DeviceAnswer::kGood ? kSsComp : kSsErr;
    if (answer == DeviceAnswer::kCheckCondition) {
      std::memcpy(srb.senseArea, it->second->sense.data(), srb.srbSenseLen);
    }
    // Returns the final status with the event still unset. Otherwise the caller gets a pending
    // status with the event already set, and its wait succeeds immediately.
    if (completeAtOnce) return srb.srbStatus;
    *static_cast<int*>(srb.srbPostProc) = 1;
    return kSsPending;
  }

  uint32_t Abort(SrbAbort& srb) {
    ++aborts;
    EXPECT_EQ(srb.srbToAbort, pending);
    EXPECT_EQ(srb.srbHaId, pending ? pending->srbHaId : 0xFF);
    // A refusal leaves the request pending, so the library may still write to its buffer
    // afterwards.
    if (!abortAccepted) return kSsAbortFail;
    pending->srbStatus = kSsAborted;
    pending = nullptr;
    return kSsComp;
  }
};

class AspiDriveTest : public ::testing::Test {
 protected:
  AspiDriveTest() { Renew(); }

  // Destroys the drive made before and readies a fresh library for the next one.
  void Renew() {
    drive.reset();
    fresh = std::make_unique<FakeAspiSystem>();
    system = fresh.get();
  }

  // Usable once after each Renew(), because the fresh library is moved into the drive; the system
  // pointer stays valid as the object itself does not move.
  CAspiDrive& Create() {
    drive = std::make_unique<CAspiDrive>(std::move(fresh));
    drive->SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
    return *drive;
  }

  TestImage image{"aspi_drive.iso", 100};
  FakeScsiDevice dvd{image.Path()};
  std::vector<std::string> messages;
  std::unique_ptr<FakeAspiSystem> fresh;
  FakeAspiSystem* system = nullptr;  // the library of the drive in use, owned by it
  // Declared last and so destroyed first, while the device and the message list it refers to still
  // exist.
  std::unique_ptr<CAspiDrive> drive;
};

TEST_F(AspiDriveTest, CreationChecksLibraryAndSupport) {
  struct Case {
    const char* name;
    bool library, entryPoints;
    uint32_t supportInfo;
    uint8_t adapters;
    DriveFailure failure;
    const char* message;
  };
  const Case cases[] = {
      {"two adapters", true, true, 0x0102, 2, DriveFailure::kNone, ""},
      {"not usable", true, true, 0xE807, 0, DriveFailure::kNoAdapter, "SCSI device not found."},
      {"no library", false, true, 0x0101, 0, DriveFailure::kLibraryMissing,
       "WNASPI32.DLL not found. Exit program."},
      {"no entry point", true, false, 0x0101, 0, DriveFailure::kLibraryMissing,
       "WNASPI32.DLL not found. Exit program."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Renew();
    system->libraryPresent = c.library;
    system->entryPointsPresent = c.entryPoints;
    system->supportInfo = c.supportInfo;
    // Two adapters exist in each case, so a count of zero comes from the failed start and not from
    // an empty bus.
    system->adapterIds = {7, 7};
    system->devices = {{{1, 0, 0}, &dvd}};
    CAspiDrive& aspi = Create();
    EXPECT_EQ(aspi.AdapterCount(), c.adapters);
    // A state the front end reads and shows: the drive itself shows nothing.
    EXPECT_EQ(aspi.Failure(), c.failure);
    EXPECT_EQ(DriveFailureMessage(aspi.Failure()), c.message);
    EXPECT_TRUE(messages.empty());
    std::vector<std::string> rows = aspi.ListDrives().rows;
    EXPECT_EQ(rows[0], c.adapters ? "(A:) VENDOR PRODUCT 1.00" : "C/DVD-ROM is not available.");
    // Every adapter is scanned: 56 addresses each, its own id 7 left out.
    EXPECT_EQ(system->inquiries.size(), c.adapters * 56u);
    // With two adapters that is 2 × 7 × 8 = 112 inquiries; a failed start sends none, and front()
    // would have nothing to return.
    if (c.adapters) {
      EXPECT_EQ(std::get<0>(system->inquiries.front()), 0);
    }
  }
}

TEST_F(AspiDriveTest, ScanLeavesOutTheAdaptersOwnId) {
  for (uint8_t ownId : {7, 3}) {
    SCOPED_TRACE(int(ownId));
    system->inquiries.clear();
    system->adapterIds = {ownId};
    CAspiDrive& aspi = Create();
    aspi.ListDrives();
    std::vector<Address> expected;
    for (uint8_t t = 0; t < 8; ++t) {
      // The comparison is of the sequence too: target 0 with LUNs 0 to 7, then target 1, and so
      // on.
      for (uint8_t l = 0; l < 8; ++l) {
        if (t != ownId) expected.emplace_back(0, t, l);
      }
    }
    EXPECT_EQ(system->inquiries, expected);
    Renew();
  }
}

TEST_F(AspiDriveTest, ListsEveryLunOfTypeFiveWithItsLetter) {
  FakeScsiDevice disk, broken;
  disk.inquiry = InquiryData(0, "DISK", "", "");
  broken.failOpcode = 0x12;
  // Padding blanks are cut from the fields, but the separators stay: an empty vendor leaves two
  // spaces before DVD-ROM.
  dvd.inquiry = InquiryData(0x05, "        ", "DVD-ROM         ", "1.0 ");
  system->supportInfo = 0x0103;
  system->adapterIds = {7, 7};  // adapter 2 does not answer its inquiry
  for (uint8_t l = 0; l < 8; ++l) system->devices[{1, 4, l}] = &dvd;
  system->devices[{0, 0, 0}] = &disk;
  system->devices[{0, 1, 0}] = &broken;
  system->driveNumbers[{1, 4, 3}] = 4;
  CAspiDrive& aspi = Create();
  DriveListing listing = aspi.ListDrives();
  ASSERT_EQ(listing.rows.size(), 8u);
  EXPECT_EQ(listing.rows[0], "(A:)  DVD-ROM 1.0");
  EXPECT_EQ(listing.rows[3], "(E:)  DVD-ROM 1.0");
  EXPECT_EQ(listing.selectedRow, 0);
  // One fake answers at all eight LUNs, so the address of the last command is what tells the rows
  // apart.
  for (uint8_t i = 0; i < 8; ++i) {
    ASSERT_TRUE(aspi.SelectListedEntry(i));
    aspi.IsReady();
    EXPECT_EQ(system->lastAddress, Address(1, 4, i));
  }

  // Row 3 is LUN 3: the commands go there from now on.
  ASSERT_TRUE(aspi.SelectListedEntry(3));
  system->inquiries.clear();
  aspi.ReadSector(20);
  EXPECT_EQ(dvd.commands.back()[5], 20);
  EXPECT_FALSE(aspi.SelectListedEntry(8));
  EXPECT_FALSE(aspi.SelectListedEntry(-1));
  // Letters match without regard to case; row 3 is the one listed as E:, and no row is F:.
  EXPECT_TRUE(aspi.SelectDevice("e:"));
  EXPECT_FALSE(aspi.SelectDevice("F:"));
}

TEST_F(AspiDriveTest, RequestsForEachCommand) {
  system->devices[{0, 2, 1}] = &dvd;
  for (bool atOnce : {false, true}) {
    SCOPED_TRACE(atOnce);
    system->cdbs.clear();
    system->completeAtOnce = atOnce;
    CAspiDrive& aspi = Create();
    aspi.SelectTarget(0, 2, 1);
    EXPECT_TRUE(aspi.IsReady());
    EXPECT_EQ(aspi.GetCapacity(), 100u);
    // The test image stores a sector's number in its bytes, so sector 74 is known by the value 74.
    EXPECT_EQ(aspi.ReadSector(74)[0], 74);
    aspi.Read32Sectors(5);
    aspi.ReadSectors(60, 31);
    EXPECT_EQ(aspi.unreadSectors, 0u);
    // In a ten-byte read, bytes 2 to 5 hold the sector address and bytes 7 and 8 the count, high
    // byte first: sector 60 with count 31 gives 60 in byte 5 and 31 in byte 8.
    const std::vector<uint8_t> expected[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x28, 0, 0, 0, 0, 74, 0, 0, 1, 0},
        {0x28, 0, 0, 0, 0, 5, 0, 0, 32, 0},
        {0x28, 0, 0, 0, 0, 60, 0, 0, 31, 0},
    };
    EXPECT_EQ(system->cdbs,
              std::vector<std::vector<uint8_t>>(std::begin(expected), std::end(expected)));
    EXPECT_TRUE(system->live.empty());  // every event closed again
    Renew();
    system->devices[{0, 2, 1}] = &dvd;
  }
}

TEST_F(AspiDriveTest, ClosingLeavesTheSelectedAddressAsItWas) {
  system->devices[{0, 2, 1}] = &dvd;
  CAspiDrive& aspi = Create();
  aspi.SelectTarget(0, 2, 1);
  // The drive selection dialog closes the device each time it opens; here there is none to
  // close, and the address stays as it was until another is confirmed.
  aspi.CloseDevice();
  EXPECT_EQ(aspi.ReadSector(74)[0], 74);
  EXPECT_EQ(aspi.unreadSectors, 0u);
}

TEST_F(AspiDriveTest, OnlyAnErrorStatusCountsAsFailed) {
  CAspiDrive& aspi = Create();
  // Nothing at 0,0,0: the request completes with "no device", which is not a failure.
  EXPECT_TRUE(aspi.IsReady());
  system->devices[{0, 0, 0}] = &dvd;
  dvd.ready = false;
  EXPECT_FALSE(aspi.IsReady());
  dvd.ready = true;
  system->eventsFail = true;  // not sent at all
  size_t sent = system->cdbs.size();
  // Readiness is reported as true although no command went out, while the read below counts its
  // sector as unread.
  EXPECT_TRUE(aspi.IsReady());
  aspi.ReadSector(30);
  EXPECT_EQ(aspi.unreadSectors, 1u);
  EXPECT_EQ(system->cdbs.size(), sent);
}

TEST_F(AspiDriveTest, CommandThatNeverCompletesIsAbortedAfterFiveSeconds) {
  struct Case {
    const char* name;
    bool abortAccepted;
    std::vector<std::string> messages;
    size_t parked;
  };
  // An accepted abort gives the request back, so nothing is parked. After a refusal the library
  // still owns it, so the drive reports both messages and parks the request.
  const Case cases[] = {
      {"abort accepted", true, {"Timeout."}, 0},
      {"abort refused", false, {"Abort Failed.", "Timeout."}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    system->abortAccepted = c.abortAccepted;
    system->devices[{0, 0, 0}] = &dvd;
    CAspiDrive& aspi = Create();
    const uint8_t* before = aspi.ReadSector(40);
    dvd.neverAnswers = true;
    // The failed read returns the same pointer as the last good one, and the buffer still holds
    // sector 40.
    EXPECT_EQ(aspi.ReadSector(41), before);
    EXPECT_EQ(before[0], 40);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(system->waits.back(), 5000u);
    EXPECT_EQ(aspi.ParkedRequests(), c.parked);
    if (c.parked) {
      // The library completes it later, into memory that is still ours; the next command
      // collects it.
      system->CompleteLate();
      dvd.neverAnswers = false;
      EXPECT_EQ(aspi.ReadSector(42)[0], 42);
      EXPECT_EQ(aspi.ParkedRequests(), 0u);
    }
    dvd.neverAnswers = false;
    EXPECT_EQ(system->pending, nullptr);
    EXPECT_TRUE(system->live.empty());
    bool closed = false;
    system->closedFlag = &closed;
    drive.reset();
    EXPECT_TRUE(closed);
    Renew();
  }
}

TEST_F(AspiDriveTest, ALateCompletionNeverWritesIntoALaterRead) {
  system->abortAccepted = false;
  system->devices[{0, 0, 0}] = &dvd;
  CAspiDrive& aspi = Create();
  dvd.neverAnswers = true;
  aspi.Read32Sectors(10);
  ASSERT_EQ(aspi.ParkedRequests(), 1u);
  dvd.neverAnswers = false;
  // The parked read completes after the next one has transferred its data.
  system->completeDuringNextRead = true;
  const uint8_t* sectors = aspi.Read32Sectors(50);
  EXPECT_FALSE(system->completeDuringNextRead);
  // The late completion writes 0x5A, which is 90, while the sectors run from 50 to 81, so a single
  // overwritten byte 7 would be noticed.
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(sectors[i * kSectorSize + 7], 50 + i) << i;
  aspi.ReadSector(60);
  EXPECT_EQ(aspi.ParkedRequests(), 0u);
}

TEST_F(AspiDriveTest, DestroyedWhileAParkedRequestIsOutstanding) {
  system->abortAccepted = false;
  system->devices[{0, 0, 0}] = &dvd;
  dvd.neverAnswers = true;
  CAspiDrive& aspi = Create();
  aspi.ReadSector(10);
  ASSERT_EQ(aspi.ParkedRequests(), 1u);
  // The library is kept and so is the memory the request points at: a late completion after
  // the drive is gone must still land in memory that exists.
  drive.reset();
  // The fake is reached through the raw pointer after its drive is gone, which works because it is
  // kept along with the parked request.
  EXPECT_FALSE(system->libraryClosed);
  system->CompleteLate();
}

}  // namespace
}  // namespace reelout
