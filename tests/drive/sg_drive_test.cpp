/*
 * Runs CSgDrive on a fake SgSystem, so request headers, command bytes, timeouts and descriptor
 * lifetimes can be checked without hardware. SgDriveTest gives the fake to the drive and keeps a
 * raw pointer to it; a request passes through SendRequest into a FakeScsiDevice, whose answer is
 * translated back into the header's status fields. Tests steer the outcome through the device map
 * and the flags of the fake devices, then look at the recorded requests and open descriptors. A
 * path must be in the device map before it is selected, because OpenDevice refuses unknown ones.
 */
#include "drive/sg/sg_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "drive/selectable_drive.h"
#include "tests/drive/fake_scsi_device.h"

namespace reelout {
namespace {

using testing::DeviceAnswer;
using testing::FakeScsiDevice;
using testing::InquiryData;
using testing::TestImage;

constexpr unsigned char kCheckCondition = 0x02;
constexpr unsigned short kDidTimeOut = 0x03;

// Device files in front of fake devices; every request is checked as the kernel would.
class FakeSgSystem : public SgSystem {
 public:
  std::vector<std::string> names;
  std::map<std::string, FakeScsiDevice*> devices;  // null: the file cannot be opened
  std::vector<sg_io_hdr_t> requests;  // their pointers are stale once the call returned
  // Copied during the call, while cmdp is still valid; entry i belongs to requests[i].
  std::vector<std::vector<uint8_t>> cdbs;
  std::map<int, std::string> open;
  // Numbers only go up, so a request on a closed descriptor cannot be mistaken for one on a later
  // open.
  int nextFd = 3;

  int OpenDevice(const std::string& path) override {
    auto it = devices.find(path);
    if (it == devices.end() || !it->second) return -1;
    open[nextFd] = path;
    return nextFd++;
  }

  // Returns -1 only for an unknown descriptor. A device that fails or stays silent still gives 0,
  // and the header's status fields tell what happened. The request is recorded first, so even a
  // refused one is counted.
  int SendRequest(int fd, sg_io_hdr_t& request) override {
    requests.push_back(request);
    cdbs.emplace_back(request.cmdp, request.cmdp + request.cmd_len);
    auto it = open.find(fd);
    EXPECT_NE(it, open.end()) << "request on a descriptor that is not open: " << fd;
    if (it == open.end()) return -1;
    EXPECT_EQ(request.interface_id, 'S');
    EXPECT_EQ(request.dxfer_direction, request.dxfer_len ? SG_DXFER_FROM_DEV : SG_DXFER_NONE);
    EXPECT_EQ(request.mx_sb_len, 14);
    EXPECT_TRUE(!request.dxfer_len || testing::IsAligned16(request.dxferp));
    auto* data = static_cast<uint8_t*>(request.dxferp);
    switch (devices[it->second]->Execute(request.cmdp, data, request.dxfer_len)) {
      case DeviceAnswer::kGood:
        // What was asked for minus what arrived: 6144 bytes requested and 2048 transferred leave a
        // residue of 4096.
        request.resid = static_cast<int>(request.dxfer_len - devices[it->second]->transferred);
        break;
      case DeviceAnswer::kCheckCondition: {
        request.status = kCheckCondition;
        request.driver_status = 0x08;
        const auto& sense = devices[it->second]->sense;
        // Bounded by the room the caller offered: min(14, 18) copies 14 bytes, where the full 18
        // could run past the caller's buffer.
        request.sb_len_wr = static_cast<unsigned char>(std::min<size_t>(request.mx_sb_len, 18));
        std::memcpy(request.sbp, sense.data(), request.sb_len_wr);
        break;
      }
      case DeviceAnswer::kNoAnswer:
        // The SCSI status stays untouched, so a time-out differs from a check condition only in
        // this field.
        request.host_status = kDidTimeOut;
        break;
    }
    return 0;
  }

  void CloseDevice(int fd) override { EXPECT_EQ(open.erase(fd), 1u) << "closed twice: " << fd; }

  std::vector<std::string> DeviceNames() override { return names; }
};

// Sorted by value, since as text sr10 would come before sr2. Leading zeros, trailing characters
// and a missing number are refused, as is 4294967296, which is one more than uint32_t holds.
TEST(SgDeviceNames, OnlyCdDevicesInNumericOrder) {
  std::vector<std::string> names = {"sr10", "sda",  "sr2", ".",   "sr0",         "sr",
                                    "sr01", "sr1x", "sg0", "sr1", "sr4294967296"};
  EXPECT_EQ(CdDeviceNumbers(names), (std::vector<uint32_t>{0, 1, 2, 10}));
  EXPECT_EQ(CdDevicePath(10), "/dev/sr10");
}

class SgDriveTest : public ::testing::Test {
 protected:
  SgDriveTest() {
    auto owned = std::make_unique<FakeSgSystem>();
    // Taken before the move, which leaves owned empty.
    system = owned.get();
    drive = std::make_unique<CSgDrive>(std::move(owned));
  }

  // Declared before dvd, which opens its path; drive comes last and is therefore destroyed first,
  // while the devices still exist.
  TestImage image{"sg_drive.iso", 100};
  FakeScsiDevice dvd{image.Path()};
  FakeSgSystem* system;
  std::unique_ptr<CSgDrive> drive;
};

TEST_F(SgDriveTest, ListsCdDvdDevicesInOrderWithTheirPaths) {
  FakeScsiDevice disk, broken, second;
  disk.inquiry = InquiryData(0, "DISK", "HARD", "1");
  broken.failOpcode = 0x12;
  // The device type is in the low five bits: 0x85 & 0x1F is 5, so this one is listed although the
  // upper bits are set. Its blank vendor is trimmed to nothing, which leaves two spaces in the
  // row.
  second.inquiry = InquiryData(0x85, "        ", "BD-ROM          ", "2.0 ");
  dvd.inquiry = InquiryData(5, "ABC     ", "DVD DRIVE       ", "1.0 ");
  system->names = {"sr3", "sr1", "sr0", "sr2", "sr10", "null"};
  system->devices = {{"/dev/sr0", &dvd},
                     {"/dev/sr1", nullptr},
                     {"/dev/sr2", &disk},
                     {"/dev/sr3", &broken},
                     {"/dev/sr10", &second}};
  std::vector<std::string> rows = drive->ListDrives().rows;
  EXPECT_EQ(rows,
            (std::vector<std::string>{"(/dev/sr0) ABC DVD DRIVE 1.0", "(/dev/sr10)  BD-ROM 2.0"}));
  // Every INQUIRY went through a descriptor of its own, closed again.
  EXPECT_TRUE(system->open.empty());
  for (const sg_io_hdr_t& request : system->requests) {
    EXPECT_EQ(request.cmd_len, 6);
    EXPECT_EQ(request.dxfer_len, 128u);
    // In milliseconds, so five seconds.
    EXPECT_EQ(request.timeout, 5000u);
  }

  // Rows count only the devices that were kept, so row 1 is sr10 and not sr1.
  EXPECT_TRUE(drive->SelectListedEntry(1));
  ASSERT_EQ(system->open.size(), 1u);
  EXPECT_EQ(system->open.begin()->second, "/dev/sr10");
}

// The placeholder is preselected like a real row, so a caller learns that there is no device from
// the refused selection, not from the row count.
TEST_F(SgDriveTest, NoDeviceGivesThePlaceholderRowThatSelectsNothing) {
  system->names = {"sda", "tty0"};
  DriveListing listing = drive->ListDrives();
  EXPECT_EQ(listing.rows, std::vector<std::string>{"C/DVD-ROM is not available."});
  EXPECT_EQ(listing.selectedRow, 0);
  EXPECT_FALSE(drive->SelectListedEntry(0));
  EXPECT_FALSE(SelectFirstDrive(*drive));
  EXPECT_TRUE(system->open.empty());
}

TEST_F(SgDriveTest, CommandsReachTheSelectedDevice) {
  system->devices = {{"/dev/sr0", &dvd}};
  ASSERT_TRUE(drive->SelectDevice("/dev/sr0"));
  EXPECT_TRUE(drive->IsReady());
  EXPECT_EQ(drive->GetCapacity(), 100u);
  char volumeId[33];
  drive->GetVolumeId(volumeId);
  EXPECT_STREQ(volumeId, "FINAL_FANTASY_X");
  const uint8_t* sectors = drive->ReadSectors(65, 3);
  EXPECT_EQ(sectors[0], 65);
  // READ(10) holds the address big-endian in bytes 2 to 5 and the sector count in bytes 7 and 8,
  // here 65 and 3.
  EXPECT_EQ(system->cdbs.back(), (std::vector<uint8_t>{0x28, 0, 0, 0, 0, 65, 0, 0, 3, 0}));

  struct Expected {
    uint8_t opcode;
    unsigned cmdLength, transfer, timeout;
  };
  // A successful IsReady accounts for two unit tests. The volume id costs one sector of 2048
  // bytes, and the last read takes 3 * 2048 = 6144.
  const Expected expected[] = {{0x00, 6, 0, 2000},
                               {0x00, 6, 0, 2000},
                               {0x25, 10, 8, 5000},
                               {0x28, 10, 2048, 5000},
                               {0x28, 10, 6144, 5000}};
  ASSERT_EQ(system->requests.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(system->cdbs[i][0], expected[i].opcode);
    EXPECT_EQ(system->requests[i].cmd_len, expected[i].cmdLength);
    EXPECT_EQ(system->requests[i].dxfer_len, expected[i].transfer);
    EXPECT_EQ(system->requests[i].timeout, expected[i].timeout);
  }
}

TEST_F(SgDriveTest, WhatCountsAsFailed) {
  struct Case {
    const char* name;
    bool select, ready, neverAnswers;
    bool isReady;
  };
  const Case cases[] = {
      {"disc ready", true, true, false, true},
      {"check condition", true, false, false, false},
      {"time-out is not a failure status", true, true, true, true},
      {"no device open is not a failure status", false, true, false, true},
  };
  system->devices = {{"/dev/sr0", &dvd}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.select) {
      drive->SelectDevice("/dev/sr0");
    } else {
      drive->CloseDevice();
    }
    dvd.ready = c.ready;
    dvd.neverAnswers = c.neverAnswers;
    EXPECT_EQ(drive->IsReady(), c.isReady);
    // One drive serves all cases and the counter adds up, so it starts again from zero.
    drive->unreadSectors = 0;
    drive->Read32Sectors(0);
    // IsReady also passes without an answering device, but the read then loses its 32 sectors. In
    // the check condition case the unit test fails while the read loses nothing.
    EXPECT_EQ(drive->unreadSectors, c.select && !c.neverAnswers ? 0u : 32u);
  }
}

TEST_F(SgDriveTest, ResidueOfAGoodTransferIsNotData) {
  system->devices = {{"/dev/sr0", &dvd}};
  ASSERT_TRUE(drive->SelectDevice("/dev/sr0"));
  testing::ExpectShortTransfersRecovered(*drive, dvd);
}

TEST_F(SgDriveTest, ClosingTheSelectedDeviceLeavesEveryCommandRejected) {
  system->devices = {{"/dev/sr0", &dvd}};
  ASSERT_TRUE(drive->SelectDevice("/dev/sr0"));
  const uint8_t* sector = drive->ReadSector(20);
  drive->CloseDevice();
  EXPECT_TRUE(system->open.empty());
  size_t sent = system->requests.size();
  // No device: not ready is not reported, and the reads keep what they held.
  EXPECT_TRUE(drive->IsReady());
  // The same buffer comes back still holding sector 20, so the returned pointer does not reveal a
  // failed read.
  EXPECT_EQ(drive->ReadSector(21), sector);
  EXPECT_EQ(sector[0], 20);
  EXPECT_EQ(drive->GetCapacity(), 0u);
  EXPECT_EQ(system->requests.size(), sent);
  drive->CloseDevice();  // nothing left to close
}

TEST_F(SgDriveTest, DeviceThatCannotBeOpenedSelectsNothing) {
  system->devices = {{"/dev/sr0", &dvd}, {"/dev/sr1", nullptr}};
  ASSERT_TRUE(drive->SelectDevice("/dev/sr0"));
  EXPECT_FALSE(drive->SelectDevice("/dev/sr1"));
  // The failed selection has also closed sr0; the drive does not fall back to it.
  EXPECT_TRUE(system->open.empty());
}

// Both threads reach the fake's open map, which has no lock, so the drive itself must keep a read
// and a change of device apart.
TEST_F(SgDriveTest, ChangingTheDeviceWhileReadingNeverUsesAClosedDescriptor) {
  FakeScsiDevice other{image.Path()};
  system->devices = {{"/dev/sr0", &dvd}, {"/dev/sr1", &other}};
  ASSERT_TRUE(drive->SelectDevice("/dev/sr0"));
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Stays within sectors 17 to 96 of the 100 in the image.
    for (uint32_t i = 0; i < 500; ++i) drive->ReadSector(17 + i % 80);
    done = true;
  });
  // The fake fails the test when a request arrives on a descriptor that is not open.
  for (int i = 0; !done; ++i) {
    // From i = 0 on: close, sr1, sr0, close, sr0, sr1, so the loop both reopens after a close and
    // switches directly.
    if (i % 3 == 0) {
      drive->CloseDevice();
    } else {
      drive->SelectDevice(i % 2 ? "/dev/sr1" : "/dev/sr0");
    }
  }
  worker.join();
  // The last step may have been a close or a selection, so none or one is right; two would mean a
  // descriptor was left open.
  EXPECT_LE(system->open.size(), 1u);
}

}  // namespace
}  // namespace reelout
