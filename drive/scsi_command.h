#pragma once
// The SCSI commands every backend sends, and the decoding of their replies. What a
// command means is written here once; each backend only carries it to its device.

#include <array>
#include <cstddef>
#include <cstdint>

namespace reelout {

struct ScsiCdb {
  std::array<uint8_t, 16> bytes{};
  uint8_t length = 0;
};

inline constexpr uint8_t kInquiryLength = 128;
inline constexpr uint32_t kCapacityReplyLength = 8;
// Peripheral device type of a CD/DVD device, and the one reported when nothing answered.
inline constexpr uint8_t kCdDvdDeviceType = 5;
inline constexpr uint8_t kNoDeviceType = 31;

// Time-outs: readiness is asked often and must answer quickly, data may need a spin-up.
inline constexpr uint32_t kTestUnitReadyTimeoutSeconds = 2;
inline constexpr uint32_t kCommandTimeoutSeconds = 5;
// A tray takes its time to stop the disc and open.
inline constexpr uint32_t kEjectTimeoutSeconds = 30;

ScsiCdb TestUnitReadyCdb();
ScsiCdb InquiryCdb();
// Only the low byte of the block count travels (byte 8); byte 7 stays 0.
ScsiCdb Read10Cdb(uint32_t lba, uint8_t blocks);
ScsiCdb ReadCapacityCdb();
// PREVENT ALLOW MEDIUM REMOVAL with Prevent 0: a device that an open file locked lets go.
ScsiCdb AllowMediumRemovalCdb();
// START STOP UNIT with LoEj 1 and Start 0: stop the disc and eject it.
ScsiCdb EjectCdb();

// Disc size in sectors from a READ CAPACITY(10) reply: the last LBA + 1.
uint32_t DecodeCapacity(const uint8_t* reply);
// The low five bits of INQUIRY byte 0; the qualifier bits above are not looked at.
uint8_t PeripheralDeviceType(const uint8_t* inquiry);

// Sense keys that decide whether a failed read is worth another try.
inline constexpr uint8_t kSenseNoSense = 0x0;
inline constexpr uint8_t kSenseNotReady = 0x2;
inline constexpr uint8_t kSenseMediumError = 0x3;
inline constexpr uint8_t kSenseHardwareError = 0x4;
inline constexpr uint8_t kSenseIllegalRequest = 0x5;
inline constexpr uint8_t kSenseUnitAttention = 0x6;
inline constexpr uint8_t kSenseAbortedCommand = 0xB;
// The sense key of fixed-format (0x70, 0x71) or descriptor-format (0x72, 0x73) sense data of
// `length` valid bytes; kSenseNoSense when there is none.
uint8_t SenseKey(const uint8_t* sense, uint32_t length);

enum class ScsiResult {
  kOk,       // the command completed with good status
  kFailed,   // the device answered with a failure status
  kNotSent,  // it failed some other way: no device, rejected, timed out, aborted
};

// What a transport tells of one command.
struct ScsiReply {
  ScsiResult result = ScsiResult::kNotSent;
  // Bytes the device delivered into the data buffer: with good status, fewer than asked is a
  // short transfer, and the bytes behind them are not data.
  uint32_t transferred = 0;
  // From the sense data of a failure status; kSenseNoSense when none came back.
  uint8_t senseKey = kSenseNoSense;
};

}  // namespace reelout
