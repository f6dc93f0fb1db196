#pragma once
// One device found by a listing: its INQUIRY texts. Each backend puts the device's address in
// front of them in its own entry type.

#include <cstdint>
#include <string>

namespace reelout {

struct DriveEntry {
  char vendor[9] = {};
  char product[17] = {};
  char revision[5] = {};
};

// Copies bytes 8-15, 16-31 and 32-35 of INQUIRY data, each without trailing spaces and zeros.
void FillDriveEntry(DriveEntry& entry, const uint8_t* inquiry);

// "(%s) %s %s %s": the device address in brackets, then vendor, product and revision.
std::string DriveRowText(const std::string& address, const DriveEntry& entry);
// The address of a drive letter, "E:".
std::string DriveLetterAddress(char letter);

inline constexpr const char* kNoDriveRow = "C/DVD-ROM is not available.";

}  // namespace reelout
