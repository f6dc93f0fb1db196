#pragma once
// The table of devices a listing found and the rows it puts into the drive list: row i is
// entry i, a placeholder row when nothing was found, row 0 selected at the end.

#include <array>
#include <cstdint>
#include <string>

#include "drive/drive_entry.h"
#include "drive/selectable_drive.h"

namespace reelout {

template <typename Entry>
class DriveTable {
 public:
  static constexpr uint32_t kCapacity = 256;

  void Clear() { entryCount = 0; }
  bool Full() const { return entryCount >= kCapacity; }

  // Stores entry and appends its row; devices found once the table is full are not listed.
  bool Add(const Entry& entry, const std::string& row, DriveListControl* list) {
    if (Full()) return false;
    entries[entryCount++] = entry;
    if (list) list->AddRow(row);
    return true;
  }

  void Finish(DriveListControl* list) const {
    if (!list) return;
    if (entryCount == 0) list->AddRow(kNoDriveRow);
    list->SelectRow(0);
  }

  // The entry behind a row; null for the placeholder row, no selection (-1) or a row beyond.
  const Entry* Find(int row) const {
    if (row < 0 || static_cast<uint32_t>(row) >= entryCount) return nullptr;
    return &entries[static_cast<size_t>(row)];
  }

  uint32_t entryCount = 0;
  std::array<Entry, kCapacity> entries{};
};

}  // namespace reelout
