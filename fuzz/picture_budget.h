#pragma once
// What a picture costs a fuzz target: its macroblocks, border included, as its record header
// declares them. That cost follows the size the header declares, not the bytes behind it, so a
// target holds the pictures of an input to a budget that grows with the input's length: a
// short input may not buy a large picture, and the fuzzer's time goes where the input says
// something.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "video/picture_fields.h"

namespace reelout::fuzz {

inline constexpr uint32_t kRecordHeaderSize = 16;

// The macroblocks of the picture whose record begins with bytes (zeros past their end).
inline int PictureMacroblocks(std::span<const uint8_t> bytes) {
  uint8_t header[kRecordHeaderSize] = {};
  std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), kRecordHeaderSize), header);
  PictureFields f = SanitizedFields(RecordPictureFields(header));
  return (f.widthMb + 4) * (f.heightMb + 4);
}

// A few macroblocks to begin with, then perKiB for every KiB of the input, at most cap.
inline int MacroblockBudget(size_t inputSize, int perKiB, int cap) {
  return static_cast<int>(std::min<size_t>(cap, 64 + size_t(perKiB) * inputSize / 1024));
}

}  // namespace reelout::fuzz
