#include "engine/damage_report.h"

#include <algorithm>
#include <vector>

#include "engine/movie_time.h"
#include "engine/text_format.h"

namespace reelout {

std::optional<FrameSpan> FramesInSectors(const RecordLayout& layout, uint32_t firstLba,
                                         uint32_t lastLba) {
  if (!layout.index || layout.index->empty() || firstLba < layout.firstRecordSector ||
      lastLba < firstLba) {
    return std::nullopt;
  }
  // The records' ends, relative to the first record's first byte.
  std::vector<uint64_t> ends;
  ends.reserve(layout.index->size());
  uint64_t end = 0;
  for (uint32_t size : *layout.index) ends.push_back(end += size);
  const uint64_t lost = uint64_t{firstLba - layout.firstRecordSector} * kSectorSize;
  const uint64_t lostEnd = (uint64_t{lastLba - layout.firstRecordSector} + 1) * kSectorSize;
  // The first record that ends after the lost bytes begin, and the last that begins before they
  // end (the one before the first record that ends at or after that point, or that record).
  const auto first = std::upper_bound(ends.begin(), ends.end(), lost);
  if (first == ends.end()) return std::nullopt;
  const auto past = std::lower_bound(first, ends.end(), lostEnd);
  const auto last = past == ends.end() ? ends.end() - 1 : past;
  return FrameSpan{static_cast<uint32_t>(first - ends.begin()),
                   static_cast<uint32_t>(last - ends.begin())};
}

namespace {

// "frames 2490–2492 (1:23.0–1:23.1)" or "frame 7 (0:00.2)", numbered from 1 as the other
// messages number them, each at the instant it is shown.
std::string DamagedFramesText(const FrameSpan& span, double frameRate) {
  const std::string from = InstantText(span.first / frameRate);
  if (span.first == span.last) return Format("frame %u (%s)", span.first + 1, from.c_str());
  const std::string to = InstantText(span.last / frameRate);
  return Format("frames %u\u2013%u (%s\u2013%s)", span.first + 1, span.last + 1, from.c_str(),
                to.c_str());
}

}  // namespace

std::string UnreadSectorsMessage(int index, const CDiscDrive& drive, const RecordLayout& layout,
                                 double frameRate) {
  const uint64_t count = drive.unreadSectors;
  std::string lbas;
  // The losses are named in the order they failed: the lowest of them opens their stretch.
  uint32_t lowest = drive.firstUnreadLbas[0];
  for (uint64_t i = 0; i < count && i < kNamedUnreadSectors; ++i) {
    lbas += (i ? ", " : "") + std::to_string(drive.firstUnreadLbas[i]);
    lowest = std::min(lowest, drive.firstUnreadLbas[i]);
  }
  if (count > kNamedUnreadSectors) lbas += ", ...";
  const std::optional<FrameSpan> span = FramesInSectors(layout, lowest, drive.lastUnreadLba);
  const std::string damaged = span ? DamagedFramesText(*span, frameRate) : "its files";
  return Format("Movie %02d: %llu %s could not be read from the disc (LBA %s); %s may be damaged.",
                index + 1, static_cast<unsigned long long>(count),
                count == 1 ? "sector" : "sectors", lbas.c_str(), damaged.c_str());
}

}  // namespace reelout
