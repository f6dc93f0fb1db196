#pragma once
// A CD/DVD device that answers the four commands from a disc image, fails on demand and can
// be made to never answer. The backends' fakes put their transports in front of it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drive/image/image_drive.h"
#include "drive/scsi_command.h"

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
  ~TestImage();
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class FakeScsiDevice {
 public:
  explicit FakeScsiDevice(const std::filesystem::path& image = {});

  // Carries out cdb; a data command writes at most `length` bytes into data.
  DeviceAnswer Execute(const uint8_t* cdb, uint8_t* data, uint32_t length);

  std::vector<uint8_t> inquiry = InquiryData(5, "VENDOR  ", "PRODUCT         ", "1.00");
  bool ready = true;
  // Fails every command with this opcode (-1: none); a failing read first scribbles into the
  // buffer, as a transfer that breaks off half-way does.
  int failOpcode = -1;
  bool neverAnswers = false;
  std::vector<std::vector<uint8_t>> commands;  // every CDB received, in order

 private:
  DeviceAnswer Read(const uint8_t* cdb, uint8_t* data, uint32_t length);
  std::unique_ptr<CImageDrive> image_;
};

bool IsAligned16(const void* p);

}  // namespace reelout::testing
