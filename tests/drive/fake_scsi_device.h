#pragma once
// A CD/DVD device that answers the reads and readiness commands from a disc image, ejects, fails on
// demand and can be made to never answer. The backends' fakes put their transports in front of it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drive/image/image_drive.h"
#include "drive/scsi_command.h"
#include "tests/support/temp_dir.h"

namespace reelout::testing {

enum class DeviceAnswer { kGood, kCheckCondition, kNoAnswer };

// INQUIRY data of a device: type in byte 0, the three text fields copied verbatim.
std::vector<uint8_t> InquiryData(uint8_t deviceType, const std::string& vendor8,
                                 const std::string& product16, const std::string& revision4);

// A sparse image of `sectors` sectors, removed again with the object; sector n (n >= 17)
// starts with n as 4 bytes and is then filled with the low byte of n, sector 16 carries the
// volume identifier.
class TestImage {
 public:
  TestImage(const std::string& name, uint32_t sectors,
            const std::string& volumeId = "FINAL_FANTASY_X");
  const std::filesystem::path& Path() const { return path_; }

 private:
  TempDir dir_;
  std::filesystem::path path_;
};

class FakeScsiDevice {
 public:
  explicit FakeScsiDevice(const std::filesystem::path& image = {});

  // Carries out cdb; a data command writes at most `length` bytes into data, of which
  // `transferred` are then data. A failure leaves its fixed-format sense data in `sense`.
  DeviceAnswer Execute(const uint8_t* cdb, uint8_t* data, uint32_t length);

  std::vector<uint8_t> inquiry = InquiryData(5, "VENDOR  ", "PRODUCT         ", "1.00");
  bool ready = true;
  // Fails every command with this opcode (-1: none); a failing read first scribbles into the
  // buffer, as a transfer that breaks off half-way does.
  int failOpcode = -1;
  bool neverAnswers = false;
  // A START STOP UNIT with LoEj 1 and Start 0 came.
  bool ejected = false;
  // Sectors that fail every read that covers them, and sectors that fail the next n reads
  // that cover them: MEDIUM ERROR, like a scratch or a marginal sector.
  std::set<uint32_t> badSectors;
  std::map<uint32_t, int> flakySectors;
  // The next n reads deliver only this many bytes, with good status, and scribble behind them.
  int shortReads = 0;
  uint32_t shortReadBytes = 0;
  // The sense key a failing command reports (failOpcode, a read beyond the disc: its own).
  uint8_t failSenseKey = 0x3;

  std::vector<std::vector<uint8_t>> commands;  // every CDB received, in order
  uint32_t transferred = 0;
  std::array<uint8_t, 18> sense{};

 private:
  DeviceAnswer Read(const uint8_t* cdb, uint8_t* data, uint32_t length);
  DeviceAnswer Fail(uint8_t senseKey, uint8_t asc);
  bool HitsBadSector(uint32_t lba, uint32_t blocks);
  std::unique_ptr<CImageDrive> image_;
};

bool IsAligned16(const void* p);

// Has every read of `device` come back with three sectors at most, with good status, and
// checks that `drive` takes only those as data and asks on for the rest.
void ExpectShortTransfersRecovered(CDiscDrive& drive, FakeScsiDevice& device);

}  // namespace reelout::testing
