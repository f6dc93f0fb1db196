/*
 * Runs CSptiDrive on a fake SptiSystem that checks the pass-through structures and hands their
 * command bytes to FakeScsiDevice objects. Commands without data arrive as buffered requests and
 * those with data as direct ones; SendIoControl writes the outcome back into the same structure.
 * The tests fill the device map, and for listings also the mask and drive types, before they call
 * the drive, then compare the recorded requests and open handles. One test works without the drive
 * and pins the structure offsets.
 */
#include "drive/spti/spti_drive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "drive/selectable_drive.h"
#include "drive/spti/pass_through_request.h"
#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::DeviceAnswer;
using testing::FakeScsiDevice;
using testing::InquiryData;
using testing::TestImage;

// Volume devices in front of fake devices; every request is checked field by field.
class FakeSptiSystem : public SptiSystem {
 public:
  // Bit 0 stands for A, so C is bit 2 and Z is bit 25.
  uint32_t mask = 0;
  std::map<char, uint32_t> types;                  // drive type per letter
  std::map<std::string, FakeScsiDevice*> devices;  // null: cannot be opened
  std::map<DeviceHandle, std::string> open;
  struct Request {
    uint32_t code;
    std::vector<uint8_t> cdb;
    uint32_t transfer, timeout;
  };
  std::vector<Request> requests;
  DeviceHandle next = 100;

  DeviceHandle OpenDevice(const std::string& path) override {
    auto it = devices.find(path);
    if (it == devices.end() || !it->second) return kInvalidDeviceHandle;
    open[next] = path;
    return next++;
  }

  // False means that the system call itself failed, through an unknown handle or a silent device.
  // A check condition returns true and shows only in scsiStatus.
  bool SendIoControl(DeviceHandle handle, uint32_t code, void* request, uint32_t inputLength,
                     uint32_t outputLength) override {
    auto it = open.find(handle);
    if (it == open.end()) return false;
    FakeScsiDevice& device = *devices[it->second];
    DeviceAnswer answer;
    if (code == kIoctlScsiPassThrough) {
      auto& r = *static_cast<BufferedPassThroughRequest*>(request);
      CheckHeader(r.header, offsetof(BufferedPassThroughRequest, sense));
      // Without data only the header goes in, and what comes back ends after the sense bytes,
      // where data begins.
      EXPECT_EQ(inputLength, sizeof(ScsiPassThroughHeader));
      EXPECT_EQ(outputLength, offsetof(BufferedPassThroughRequest, data));
      EXPECT_EQ(r.header.dataBufferOffset, offsetof(BufferedPassThroughRequest, data));
      EXPECT_EQ(r.header.dataTransferLength, 0u);
      requests.push_back(
          {code, {r.header.cdb, r.header.cdb + r.header.cdbLength}, 0, r.header.timeOutValue});
      answer = device.Execute(r.header.cdb, nullptr, 0);
      r.header.scsiStatus = answer == DeviceAnswer::kCheckCondition ? 2 : 0;
    } else {
      EXPECT_EQ(code, kIoctlScsiPassThroughDirect);
      auto& r = *static_cast<DirectPassThroughRequest*>(request);
      CheckHeader(r.header, offsetof(DirectPassThroughRequest, sense));
      // The whole structure goes both ways, but the data does not: the header only points to the
      // caller's buffer, which has to be 16-byte aligned.
      EXPECT_EQ(inputLength, sizeof(DirectPassThroughRequest));
      EXPECT_EQ(outputLength, sizeof(DirectPassThroughRequest));
      EXPECT_TRUE(testing::IsAligned16(r.header.dataBuffer));
      // Recorded before the answer overwrites dataTransferLength, so the tests see the length that
      // was asked for.
      requests.push_back({code,
                          {r.header.cdb, r.header.cdb + r.header.cdbLength},
                          r.header.dataTransferLength,
                          r.header.timeOutValue});
      answer = device.Execute(r.header.cdb, static_cast<uint8_t*>(r.header.dataBuffer),
                              r.header.dataTransferLength);
      r.header.scsiStatus = answer == DeviceAnswer::kCheckCondition ? 2 : 0;
      // The system reports what it transferred and how much sense it returned.
      r.header.dataTransferLength = answer == DeviceAnswer::kGood ? device.transferred : 0;
      if (answer == DeviceAnswer::kCheckCondition) {
        // Copies the 14 bytes that CheckHeader has just confirmed as the requested sense length.
        std::memcpy(r.sense, device.sense.data(), r.header.senseInfoLength);
      } else {
        r.header.senseInfoLength = 0;
      }
    }
    return answer != DeviceAnswer::kNoAnswer;
  }

  // Serves both header types, which share these field names but differ in size and in where the
  // sense bytes follow.
  template <typename Header>
  static void CheckHeader(const Header& header, size_t senseOffset) {
    EXPECT_EQ(header.length, sizeof(Header));
    // The combined value is zero only if all three fields are.
    EXPECT_EQ(header.pathId | header.targetId | header.lun, 0);
    EXPECT_EQ(header.senseInfoLength, 14);
    EXPECT_EQ(header.dataIn, 1);
    EXPECT_EQ(header.senseInfoOffset, senseOffset);
  }

  void CloseDevice(DeviceHandle handle) override { EXPECT_EQ(open.erase(handle), 1u); }
  uint32_t LogicalDriveMask() override { return mask; }
  uint32_t DriveType(const std::string& root) override {
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(root[1], ':');
    // A letter without an entry counts as a hard disk, type 3; CD-ROM letters need type 5.
    return types.count(root[0]) ? types[root[0]] : 3;
  }
};

TEST(SptiRequestLayout, OffsetsFollowTheHeader) {
  // 44, 48, 80, 592 and 80 bytes where pointers are 32 bits wide; the 64-bit system widens the
  // header to 56 and the rest follows.
  EXPECT_EQ(offsetof(BufferedPassThroughRequest, sense) % 4, 0u);
  // The sense area takes 32 bytes although requests ask for 14; with 32-bit pointers that is 48 +
  // 32 = 80.
  EXPECT_EQ(offsetof(BufferedPassThroughRequest, data),
            offsetof(BufferedPassThroughRequest, sense) + 32);
  EXPECT_EQ(offsetof(ScsiPassThroughHeader, dataIn), 8u);
  EXPECT_EQ(offsetof(ScsiPassThroughHeader, dataTransferLength), 12u);
  EXPECT_EQ(offsetof(ScsiPassThroughHeader, timeOutValue), 16u);
  // The timeout ends at byte 20. A 4-byte pointer can follow at once, while an 8-byte one is
  // aligned up to 24.
  EXPECT_EQ(offsetof(ScsiPassThroughDirectHeader, dataBuffer), sizeof(void*) == 4 ? 20u : 24u);
  // A pointer-sized field and the 4-byte sense offset come first: 20 + 4 + 4 = 28, or 24 + 8 + 4 =
  // 36.
  EXPECT_EQ(offsetof(ScsiPassThroughHeader, cdb), sizeof(void*) == 4 ? 28u : 36u);
  EXPECT_EQ(VolumeDevicePath('E'), "\\\\.\\E:");
}

class SptiDriveTest : public ::testing::Test {
 protected:
  SptiDriveTest() {
    auto owned = std::make_unique<FakeSptiSystem>();
    system = owned.get();
    drive = std::make_unique<CSptiDrive>(std::move(owned));
  }

  TestImage image{"spti_drive.iso", 100};
  FakeScsiDevice dvd{image.Path()};
  FakeSptiSystem* system;
  std::unique_ptr<CSptiDrive> drive;
};

TEST_F(SptiDriveTest, ListsCdRomLettersInOrder) {
  FakeScsiDevice broken, disk, other;
  broken.failOpcode = 0x12;
  disk.inquiry = InquiryData(0, "DISK", "", "");
  dvd.inquiry = InquiryData(5, "ABC     ", "DVD DRIVE       ", "1.0 ");
  other.inquiry = InquiryData(5, "        ", "CD-RW           ", "Z9  ");
  // C is a hard disk, D cannot be opened, F's INQUIRY fails, G answers type 0, H is listed
  // as a CD-ROM letter but missing from the mask, Z comes last.
  system->mask = 1 << 2 | 1 << 3 | 1 << 4 | 1 << 5 | 1 << 6 | 1 << 25;
  system->types = {{'D', 5}, {'E', 5}, {'F', 5}, {'G', 5}, {'H', 5}, {'Z', 5}};
  system->devices = {{"\\\\.\\C:", &disk},   {"\\\\.\\D:", nullptr}, {"\\\\.\\E:", &dvd},
                     {"\\\\.\\F:", &broken}, {"\\\\.\\G:", &disk},   {"\\\\.\\H:", &dvd},
                     {"\\\\.\\Z:", &other}};
  EXPECT_EQ(drive->ListDrives().rows,
            (std::vector<std::string>{"(E:) ABC DVD DRIVE 1.0", "(Z:)  CD-RW Z9"}));
  EXPECT_TRUE(system->open.empty());
  for (const auto& request : system->requests) {
    EXPECT_EQ(request.code, kIoctlScsiPassThroughDirect);
    EXPECT_EQ(request.cdb, (std::vector<uint8_t>{0x12, 0, 0, 0, 128, 0}));
    EXPECT_EQ(request.transfer, 128u);
    // In seconds, where the sg backend counts milliseconds.
    EXPECT_EQ(request.timeout, 5u);
  }
  // C is ruled out by its type, H by the mask and D when it is opened, so none of them costs a
  // request; F and G are dropped only after their INQUIRY.
  EXPECT_EQ(system->requests.size(), 4u);  // E, F, G, Z

  ASSERT_TRUE(drive->SelectListedEntry(1));
  EXPECT_EQ(system->open.begin()->second, "\\\\.\\Z:");
  // Only rows 0 and 1 exist. The refused row still closes Z.
  EXPECT_FALSE(drive->SelectListedEntry(2));
  EXPECT_TRUE(system->open.empty());  // no usable device afterwards
}

TEST_F(SptiDriveTest, RequestsForEachCommand) {
  system->devices = {{"\\\\.\\E:", &dvd}};
  // The device map knows only the upper-case path, so the letter has to be converted on the way.
  ASSERT_TRUE(drive->SelectDevice("e:"));
  EXPECT_TRUE(drive->IsReady());
  EXPECT_EQ(drive->GetCapacity(), 100u);
  drive->ReadSector(74);
  drive->Read32Sectors(5);
  drive->ReadSectors(60, 31);
  // Zero sectors send nothing, which is why the table below ends with the read of 31.
  drive->ReadSectors(60, 0);

  const FakeSptiSystem::Request expected[] = {
      {kIoctlScsiPassThrough, {0, 0, 0, 0, 0, 0}, 0, 2},
      {kIoctlScsiPassThrough, {0, 0, 0, 0, 0, 0}, 0, 2},
      {kIoctlScsiPassThroughDirect, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 5},
      {kIoctlScsiPassThroughDirect, {0x28, 0, 0, 0, 0, 74, 0, 0, 1, 0}, 2048, 5},
      {kIoctlScsiPassThroughDirect, {0x28, 0, 0, 0, 0, 5, 0, 0, 32, 0}, 65536, 5},
      {kIoctlScsiPassThroughDirect, {0x28, 0, 0, 0, 0, 60, 0, 0, 31, 0}, 63488, 5},
  };
  ASSERT_EQ(system->requests.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(system->requests[i].code, expected[i].code);
    EXPECT_EQ(system->requests[i].cdb, expected[i].cdb);
    EXPECT_EQ(system->requests[i].transfer, expected[i].transfer);
    EXPECT_EQ(system->requests[i].timeout, expected[i].timeout);
  }
}

// A short transfer shows here as a smaller dataTransferLength in the returned header, where the sg
// backend has to subtract a residue.
TEST_F(SptiDriveTest, TheReturnedTransferLengthDecidesWhatIsData) {
  system->devices = {{"\\\\.\\E:", &dvd}};
  ASSERT_TRUE(drive->SelectDriveLetter('E'));
  testing::ExpectShortTransfersRecovered(*drive, dvd);
}

TEST_F(SptiDriveTest, LetterWithoutDeviceLeavesTheWrongDiscCheckToTheJob) {
  system->devices = {{"\\\\.\\E:", &dvd}};
  ASSERT_TRUE(drive->SelectDriveLetter('E'));
  EXPECT_FALSE(drive->SelectDriveLetter('Q'));
  EXPECT_TRUE(system->open.empty());
  EXPECT_TRUE(drive->IsReady());
  char volumeId[33] = "stale";
  drive->GetVolumeId(volumeId);
  // The old text must be cleared, or a caller would take the id of an earlier disc for the current
  // one.
  EXPECT_STREQ(volumeId, "");
  // A device name is exactly one letter and a colon, so a bare letter, a trailing backslash, a
  // digit and two letters are refused, as is the empty name.
  for (const char* name : {"", "E", "E:\\", "1:", "EE"}) {
    EXPECT_FALSE(drive->SelectDevice(name)) << name;
  }
}

TEST_F(SptiDriveTest, ClosingTheSelectedDeviceLeavesTheJobToTheWrongDiscCheck) {
  system->devices = {{"\\\\.\\E:", &dvd}};
  ASSERT_TRUE(drive->SelectDriveLetter('E'));
  drive->CloseDevice();
  EXPECT_TRUE(system->open.empty());
  EXPECT_TRUE(drive->IsReady());
  char volumeId[33] = "stale";
  drive->GetVolumeId(volumeId);
  EXPECT_STREQ(volumeId, "");
  // Neither selecting a device nor asking without one sends a command, so the list stays empty
  // throughout.
  EXPECT_TRUE(system->requests.empty());
}

TEST_F(SptiDriveTest, StatusRules) {
  system->devices = {{"\\\\.\\E:", &dvd}};
  ASSERT_TRUE(drive->SelectDriveLetter('E'));
  dvd.ready = false;
  EXPECT_FALSE(drive->IsReady());
  // A good unit test is followed by another, a failed one is final.
  EXPECT_EQ(system->requests.size(), 1u);  // no second test after a failure
  dvd.ready = true;
  dvd.neverAnswers = true;  // the system call itself fails: not a failure status
  EXPECT_TRUE(drive->IsReady());
  dvd.neverAnswers = false;
  drive->CloseDevice();
  size_t sent = system->requests.size();
  EXPECT_TRUE(drive->IsReady());
  // Without a device the true result comes from no command at all, unlike the time-out above,
  // where the call was made and failed.
  EXPECT_EQ(system->requests.size(), sent);
  EXPECT_TRUE(system->open.empty());
}

}  // namespace
}  // namespace reelout
