/*
 * Plays a CD/DVD device at the level of command blocks. Execute records each command, clears the
 * results of the previous one and dispatches on the opcode; reads fetch their sectors from an
 * image drive and then apply the faults a test has set in the public fields. Outcomes are left in
 * `transferred` and `sense`, which the fake transports read right after the call. The helpers at
 * the top and bottom build INQUIRY data and patterned images, and check a drive's handling of
 * short transfers.
 */
#include "tests/drive/fake_scsi_device.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "tools/mkdisc/disc_image.h"

namespace reelout::testing {

std::vector<uint8_t> InquiryData(uint8_t deviceType, const std::string& vendor8,
                                 const std::string& product16, const std::string& revision4) {
  // Zero-filled first, so a text shorter than its field ends in zeros; a longer one is cut at the
  // field's width.
  std::vector<uint8_t> data(kInquiryLength, 0);
  data[0] = deviceType;
  std::memcpy(&data[8], vendor8.data(), std::min<size_t>(vendor8.size(), 8));
  std::memcpy(&data[16], product16.data(), std::min<size_t>(product16.size(), 16));
  std::memcpy(&data[32], revision4.data(), std::min<size_t>(revision4.size(), 4));
  return data;
}

TestImage::TestImage(const std::string& name, uint32_t sectors, const std::string& volumeId)
    : path_(dir_ / name) {
  mkdisc::DiscImage image;
  image.Create(path_, sectors, volumeId);
  std::vector<uint8_t> sector(kSectorSize);
  // The number at the start tells apart sectors whose fill byte repeats: 20 and 276 are both
  // filled with 0x14. Sector 16 is left as Create wrote it.
  for (uint32_t lba = 17; lba < sectors; ++lba) {
    std::memset(sector.data(), static_cast<int>(lba & 0xFF), sector.size());
    std::memcpy(sector.data(), &lba, 4);
    image.Write(lba, sector);
  }
  image.Close();
}

FakeScsiDevice::FakeScsiDevice(const std::filesystem::path& image)
    : image_(std::make_unique<CImageDrive>(image)) {}

DeviceAnswer FakeScsiDevice::Execute(const uint8_t* cdb, uint8_t* data, uint32_t length) {
  // Sixteen bytes are copied whatever the command's own length, so cdb must point to that many.
  // Recording comes before any failure, so refused and unanswered commands are counted too.
  commands.emplace_back(cdb, cdb + 16);
  transferred = 0;
  sense = {};
  if (neverAnswers) return DeviceAnswer::kNoAnswer;
  bool fails = cdb[0] == failOpcode;
  switch (cdb[0]) {
    case 0x00:
      if (!ready) return Fail(0x2, 0x3A);  // medium not present
      return fails ? Fail(failSenseKey, 0) : DeviceAnswer::kGood;
    case 0x12:
      if (fails) return Fail(failSenseKey, 0);
      transferred = static_cast<uint32_t>(std::min<size_t>(length, inquiry.size()));
      std::memcpy(data, inquiry.data(), transferred);
      return DeviceAnswer::kGood;
    case 0x25: {
      uint32_t last = image_->GetCapacity() - 1;
      if (fails || length < 8 || !image_->IsReady()) return Fail(failSenseKey, 0);
      uint8_t reply[8] = {
          uint8_t(last >> 24), uint8_t(last >> 16), uint8_t(last >> 8), uint8_t(last), 0, 0, 8, 0};
      std::memcpy(data, reply, 8);
      transferred = 8;
      return DeviceAnswer::kGood;
    }
    case 0x28:
      return Read(cdb, data, length);
    case 0x1E:
      return fails ? Fail(failSenseKey, 0) : DeviceAnswer::kGood;
    case 0x1B:
      if (fails) return Fail(failSenseKey, 0);
      // Bit 1 is LoEj and bit 0 is Start: 2 ejects, while 3 would load the disc and sets the flag
      // back to false.
      ejected = (cdb[4] & 0x03) == 0x02;
      return DeviceAnswer::kGood;
    default:
      return Fail(0x5, 0x20);  // invalid command operation code
  }
}

DeviceAnswer FakeScsiDevice::Fail(uint8_t senseKey, uint8_t asc) {
  sense = {};
  sense[0] = 0x70;
  sense[2] = senseKey;
  // Ten more bytes follow the first eight, which makes the 18 bytes of `sense`.
  sense[7] = 10;
  sense[12] = asc;
  return DeviceAnswer::kCheckCondition;
}

bool FakeScsiDevice::HitsBadSector(uint32_t lba, uint32_t blocks) {
  bool hit = false;
  // The loop goes on after a hit because each flaky sector in the range must use up one of its
  // failures per read. The 64-bit counter keeps a range that ends at the top LBA from wrapping
  // round.
  for (uint64_t s = lba; s < uint64_t{lba} + blocks; ++s) {
    auto sector = static_cast<uint32_t>(s);
    if (badSectors.count(sector)) hit = true;
    auto flaky = flakySectors.find(sector);
    if (flaky != flakySectors.end() && flaky->second > 0) {
      --flaky->second;
      hit = true;
    }
  }
  return hit;
}

DeviceAnswer FakeScsiDevice::Read(const uint8_t* cdb, uint8_t* data, uint32_t length) {
  uint32_t lba = uint32_t{cdb[2]} << 24 | uint32_t{cdb[3]} << 16 | uint32_t{cdb[4]} << 8 | cdb[5];
  uint32_t blocks = uint32_t{cdb[7]} << 8 | cdb[8];
  if (length != blocks * kSectorSize || blocks > 32) return DeviceAnswer::kCheckCondition;
  // The image drive counts sectors it could not deliver, so a changed count means that the range
  // runs past the end of the image.
  uint64_t unreadBefore = image_->unreadSectors;
  const uint8_t* sectors = image_->ReadSectors(lba, blocks);
  if (image_->unreadSectors != unreadBefore) {
    std::memset(data, 0xEE, length / 2);
    return Fail(0x5, 0x21);  // logical block address out of range
  }
  if (cdb[0] == failOpcode || HitsBadSector(lba, blocks)) {
    // Half the buffer is overwritten, so a drive that used the data of a failed read would show
    // 0xEE bytes in its result.
    std::memset(data, 0xEE, length / 2);
    return Fail(cdb[0] == failOpcode ? failSenseKey : 0x3, 0x11);  // unrecovered read error
  }
  std::memcpy(data, sectors, length);
  transferred = length;
  if (shortReads > 0) {
    --shortReads;
    transferred = std::min(shortReadBytes, length);
    std::memset(data + transferred, 0xEE, length - transferred);
  }
  return DeviceAnswer::kGood;
}

bool IsAligned16(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

void ExpectShortTransfersRecovered(CDiscDrive& drive, FakeScsiDevice& device) {
  // Leaves other sectors in the drive's buffer first: position i holds sector 50 + i, not the 20 +
  // i expected below. The image therefore needs at least 82 sectors.
  drive.Read32Sectors(50);
  device.shortReads = 1000;
  device.shortReadBytes = 3 * kSectorSize;
  drive.unreadSectors = 0;
  size_t before = device.commands.size();
  const uint8_t* sectors = drive.ReadSectors(20, 32);
  for (uint32_t i = 0; i < 32; ++i) {
    uint32_t word;
    std::memcpy(&word, sectors + i * kSectorSize, 4);
    EXPECT_EQ(word, 20 + i);
    EXPECT_EQ(sectors[i * kSectorSize + 2047], 20 + i);
  }
  EXPECT_EQ(drive.unreadSectors, 0u);
  EXPECT_GT(device.commands.size(), before + 1);
  device.shortReads = 0;
}

}  // namespace reelout::testing
