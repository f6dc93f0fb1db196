#pragma once
// A CD/DVD drive reached by SCSI commands: the two-step readiness test, the three reads with
// their own buffers, the disc size, the drive list and the selection, written once for every
// system. How a command reaches a device, and how devices are found, is its transport's.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "drive/drive_entry.h"
#include "drive/scsi_command.h"
#include "drive/scsi_transport.h"
#include "drive/selectable_drive.h"
#include "drive/transfer_buffer.h"

namespace reelout {

class ScsiDrive : public SelectableDrive {
 public:
  // Devices found once the list holds this many are not listed.
  static constexpr size_t kMaxListedDevices = 256;

  explicit ScsiDrive(std::unique_ptr<ScsiTransport> transport);
  ~ScsiDrive() override;
  ScsiDrive(const ScsiDrive&) = delete;
  ScsiDrive& operator=(const ScsiDrive&) = delete;

  bool IsReady() override;
  const uint8_t* ReadSector(uint32_t lba) override;
  const uint8_t* Read32Sectors(uint32_t lba) override;
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override;
  uint32_t GetCapacity() override;
  // Lets go of a lock on the tray that an open device file holds, then ejects.
  bool Eject() override;
  void SetReadAttempts(int attempts) override { readAttempts_ = attempts < 1 ? 1 : attempts; }

  DriveListing ListDrives() override;
  bool SelectListedEntry(int row) override;
  // A name of the transport's system, else the bracketed address of a listed row ("E:").
  bool SelectDevice(const std::string& device) override;
  void CloseDevice() override;
  DriveFailure Failure() const override;

 protected:
  // Makes the device at address the one in use.
  bool Open(const ScsiAddress& address);
  ScsiTransport& Transport() { return *transport_; }
  const ScsiTransport& Transport() const { return *transport_; }

 private:
  struct Buffers {
    SectorBuffer sector;
    MultiSectorBuffer read32;
    MultiSectorBuffer readSectors;
    // Every read lands here first and only the sectors the device delivered are copied out,
    // so a read that breaks off half-way never passes its stale bytes on as data.
    MultiSectorBuffer staging;
    TransferBuffer<24> capacity;
    TransferBuffer<143> inquiry;
  };
  struct ListedDevice {
    ScsiAddress address;
    std::string rowAddress;
  };

  ScsiReply Send(const ScsiCdb& cdb, uint8_t* data, uint32_t length, uint32_t timeoutSeconds);
  // Reads count sectors into buffer: the sectors that do not come, even one by one, are zeros
  // and counted; when no command reaches a device the buffer stays as it was.
  const uint8_t* Read(uint8_t* buffer, uint32_t lba, uint32_t count);
  // READ(10) of count sectors, asked again while that may help; copies the sectors that came,
  // from the first on, to destination and returns their number. `sent` turns false when a
  // command did not reach the device.
  uint32_t Transfer(uint8_t* destination, uint32_t lba, uint32_t count, bool& sent);
  // INQUIRY of the device at address; the data stays in the inquiry buffer. A device that does
  // not answer is of type kNoDeviceType.
  uint8_t InquireDeviceType(const ScsiAddress& address);
  std::optional<ScsiAddress> AddressOf(const std::string& device);

  // A range is asked for this many times before the sectors still missing are read one by
  // one, each again this many times.
  int readAttempts_ = 3;
  std::unique_ptr<Buffers> buffers_;
  std::unique_ptr<ScsiTransport> transport_;
  // Held for every call into the transport, so that a selection from the user-interface
  // thread never lets go of the device under a command of the worker.
  std::mutex transportMutex_;
  // The devices of the last listing, row by row. User-interface thread only.
  std::vector<ListedDevice> listed_;
};

}  // namespace reelout
