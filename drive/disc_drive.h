#pragma once
// The one road from the program to a disc: 2048-byte sectors by LBA, whatever stands behind.

#include <array>
#include <cstdint>
#include <memory>

namespace reelout {

inline constexpr uint32_t kSectorSize = 2048;
// The largest transfer of one read: 32 sectors.
inline constexpr uint32_t kMaxSectorsPerRead = 32;
// How many of the sectors that could not be read are named by their LBA.
inline constexpr size_t kNamedUnreadSectors = 5;

class CDiscDrive {
 public:
  virtual ~CDiscDrive() = default;

  // The reading operations, in slot order. No read reports a failure: a read that could not be
  // sent at all leaves its buffer as it was; one that the disc answered holds zeros in place of
  // the sectors it could not deliver. Either way those sectors are counted in unreadSectors.
  // How a device is chosen is the business of the backends that have devices (SelectableDrive).
  virtual bool IsReady() = 0;
  virtual const uint8_t* ReadSector(uint32_t lba) = 0;
  virtual const uint8_t* Read32Sectors(uint32_t lba) = 0;
  virtual const uint8_t* ReadSectors(uint32_t lba, uint32_t count) = 0;
  virtual uint32_t GetCapacity() = 0;
  // Fills buffer (33 bytes at least) with the ISO 9660 volume identifier.
  virtual void GetVolumeId(char* buffer);
  // The read of Read32Sectors (count 32) or of ReadSectors (count below 32), for a caller that
  // wants the sectors in destination: a backend that can read them straight there does, the
  // others read into their own buffer. Returns where the sectors are, destination or that
  // buffer, which the caller then copies from.
  virtual const uint8_t* ReadSectorsInto(uint8_t* destination, uint32_t lba, uint32_t count);
  // Another drive over the same source, for a worker that reads beside this one; null (the
  // default) for a source that cannot be read by several readers at once, such as a device,
  // where reading in parallel would only add seeks.
  virtual std::unique_ptr<CDiscDrive> OpenAnother() const { return nullptr; }
  // Whether the sectors come from a file, which the system caches and reads ahead by itself.
  virtual bool IsImageFile() const { return false; }
  // Opens the tray of the drive in use; false where the source has no tray (a disc image) or
  // the drive refused. Never while a job reads the drive.
  virtual bool Eject() { return false; }
  // How many times a read asks for sectors that did not come before it gives them up, 1 or
  // more; a source that cannot fail to read (a disc image) has nothing to try again.
  virtual void SetReadAttempts(int) {}

  // Sectors that reads could not deliver since the counter was last cleared, and the LBAs of the
  // first of them in the order they failed (valid up to unreadSectors). Worker only.
  uint64_t unreadSectors = 0;
  std::array<uint32_t, kNamedUnreadSectors> firstUnreadLbas{};
  // The highest LBA counted so far: with the first, the stretch of the disc the losses span.
  uint32_t lastUnreadLba = 0;

 protected:
  // Counts `count` sectors from lba on as not delivered.
  void CountUnread(uint32_t lba, uint64_t count);
};

}  // namespace reelout
