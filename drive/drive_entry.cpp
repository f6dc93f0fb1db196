#include "drive/drive_entry.h"

#include <cstddef>

namespace reelout {

namespace {

// Copies a fixed-width INQUIRY field; a field of only spaces becomes empty.
template <size_t kWidth>
void CopyTrimmed(char (&destination)[kWidth + 1], const uint8_t* source) {
  size_t n = kWidth;
  while (n > 0 && (source[n - 1] == ' ' || source[n - 1] == 0)) --n;
  for (size_t i = 0; i < n; ++i) destination[i] = static_cast<char>(source[i]);
  for (size_t i = n; i <= kWidth; ++i) destination[i] = 0;
}

}  // namespace

void FillDriveEntry(DriveEntry& entry, const uint8_t* inquiry) {
  CopyTrimmed<8>(entry.vendor, inquiry + 8);
  CopyTrimmed<16>(entry.product, inquiry + 16);
  CopyTrimmed<4>(entry.revision, inquiry + 32);
}

std::string DriveRowText(const std::string& address, const DriveEntry& entry) {
  std::string row = "(" + address + ") ";
  // The texts end at their first zero byte, as a C string does in a formatted row.
  row += std::string(entry.vendor).append(" ");
  row += std::string(entry.product).append(" ");
  row += entry.revision;
  return row;
}

std::string DriveLetterAddress(char letter) {
  return std::string(1, letter) + ":";
}

}  // namespace reelout
