/*
 * Gives drives their shared loss count, volume identifier and a fallback read that ignores its
 * destination.
 */
#include "drive/disc_drive.h"

namespace reelout {

namespace {
constexpr uint32_t kPrimaryVolumeDescriptor = 16;
constexpr size_t kVolumeIdOffset = 40;
constexpr size_t kVolumeIdLength = 32;
}  // namespace

void CDiscDrive::CountUnread(uint32_t lba, uint64_t count) {
  // With 3 counted and 4 more lost, only slots 3 and 4 are filled.
  for (uint64_t i = 0; i < count && unreadSectors + i < kNamedUnreadSectors; ++i) {
    firstUnreadLbas[unreadSectors + i] = static_cast<uint32_t>(lba + i);
  }
  if (count > 0) {
    const auto last = static_cast<uint32_t>(lba + count - 1);
    // After the counter is cleared, a higher LBA from before must not survive.
    if (unreadSectors == 0 || last > lastUnreadLba) lastUnreadLba = last;
  }
  unreadSectors += count;
}

void CDiscDrive::GetVolumeId(char* buffer) {
  const uint8_t* sector = ReadSector(kPrimaryVolumeDescriptor);
  size_t n = 0;
  while (n < kVolumeIdLength) {
    uint8_t c = sector[kVolumeIdOffset + n];
    // An inner space ends the text too: "A B" gives "A".
    if (c == ' ' || c == 0) break;
    buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = 0;
}

const uint8_t* CDiscDrive::ReadSectorsInto(uint8_t*, uint32_t lba, uint32_t count) {
  return count == kMaxSectorsPerRead ? Read32Sectors(lba) : ReadSectors(lba, count);
}

}  // namespace reelout
