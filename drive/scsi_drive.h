#pragma once
// What every SCSI backend does the same way: the two-step readiness test, the three reads with
// their own buffers, and the disc size. A backend adds one transport operation (how a command
// reaches the selected device), how it finds devices and how it selects one.

#include <cstdint>
#include <memory>
#include <string>

#include "drive/scsi_command.h"
#include "drive/selectable_drive.h"
#include "drive/transfer_buffer.h"

namespace reelout {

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

class ScsiDrive : public SelectableDrive {
 public:
  ScsiDrive();
  ~ScsiDrive() override;
  ScsiDrive(const ScsiDrive&) = delete;
  ScsiDrive& operator=(const ScsiDrive&) = delete;

  bool IsReady() override;
  const uint8_t* ReadSector(uint32_t lba) override;
  const uint8_t* Read32Sectors(uint32_t lba) override;
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override;
  uint32_t GetCapacity() override;

 protected:
  // Sends cdb to the selected device; when length is not 0, `data` (16-byte aligned) receives
  // up to `length` bytes.
  virtual ScsiReply SendCommand(const ScsiCdb& cdb, uint8_t* data, uint32_t length,
                                uint32_t timeoutSeconds) = 0;

 private:
  struct Buffers {
    SectorBuffer sector;
    MultiSectorBuffer read32;
    MultiSectorBuffer readSectors;
    // Every read lands here first and only the sectors the device delivered are copied out,
    // so a read that breaks off half-way never passes its stale bytes on as data.
    MultiSectorBuffer staging;
    TransferBuffer<24> capacity;
  };

  // Reads count sectors into buffer: the sectors that do not come, even one by one, are zeros
  // and counted; when no command reaches a device the buffer stays as it was.
  const uint8_t* Read(uint8_t* buffer, uint32_t lba, uint32_t count);
  // READ(10) of count sectors, asked again while that may help; copies the sectors that came,
  // from the first on, to destination and returns their number. `sent` turns false when a
  // command did not reach the device.
  uint32_t Transfer(uint8_t* destination, uint32_t lba, uint32_t count, bool& sent);

  std::unique_ptr<Buffers> buffers_;
};

}  // namespace reelout
