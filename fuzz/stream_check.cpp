#include "fuzz/stream_check.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "fuzz/output_bytes.h"
#include "io/output_file.h"
#include "video/bit_reader.h"
#include "video/bit_writer.h"
#include "video/diagnostics.h"
#include "video/picture.h"

namespace reelout::fuzz {
namespace {

constexpr uint8_t kPictureCode = 0x00;
constexpr uint8_t kLastSliceCode = 0xAF;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint8_t kExtensionCode = 0xB5;
constexpr uint8_t kSequenceEndCode = 0xB7;
constexpr uint8_t kGopCode = 0xB8;
constexpr int kBorderRows = 4;  // two border macroblocks on each side
constexpr int kLongestZeroRun = 22;

// One start code and the bytes after it, up to the next start code prefix or the end.
struct Unit {
  uint8_t code;
  size_t offset;  // of the 00 00 01
  std::span<const uint8_t> payload;
};

std::vector<Unit> SplitUnits(std::span<const uint8_t> bytes) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) starts.push_back(i);
  }
  std::vector<Unit> units;
  for (size_t s = 0; s < starts.size(); ++s) {
    size_t begin = starts[s] + 4;
    size_t end = s + 1 < starts.size() ? starts[s + 1] : bytes.size();
    // Overlapping prefixes (00 00 01 00 00 01) leave a unit without payload.
    if (end < begin) end = begin;
    units.push_back({bytes[starts[s] + 3], starts[s], bytes.subspan(begin, end - begin)});
  }
  return units;
}

std::string Where(const Unit& unit, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s (start code %02X at byte %zu)", what, unit.code,
                unit.offset);
  return text;
}

// The longest run of zero bits between the payload's first bit and its last one bit; the
// zeros behind that bit are the byte alignment and stuffing before the next start code. A run of
// more than 15 bits holds a whole zero byte, so only the runs of zero bytes are measured.
int LongestInnerZeroRun(std::span<const uint8_t> payload) {
  size_t last = payload.size();
  while (last > 0 && payload[last - 1] == 0) --last;
  int longest = 0;
  for (size_t i = 0; i < last;) {
    if (payload[i] != 0) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < last && payload[end] == 0) ++end;
    // end < last: the run ends in the byte at end, which is not zero.
    int before = i > 0 ? std::countr_zero(payload[i - 1]) : 0;
    int after = std::countl_zero(payload[end]);
    longest = std::max(longest, before + 8 * static_cast<int>(end - i) + after);
    i = end;
  }
  return longest;
}

// The slice payload of a black filler row as the picture code writes it, for a sequence of
// widthMb game macroblocks (border not counted).
const std::vector<uint8_t>& FillerRowPayload(int widthMb, int activeDcPrecisionFlag) {
  static std::map<std::pair<int, int>, std::vector<uint8_t>> cache;
  auto key = std::make_pair(widthMb, activeDcPrecisionFlag);
  auto found = cache.find(key);
  if (found != cache.end()) return found->second;
  OutputFile video, pending;
  video.CreateTemporary(kInMemory);
  pending.CreateTemporary(kInMemory);
  BitReader reader;
  BitWriter videoWriter(video), pendingWriter(pending);
  VideoDiagnostics diagnostics;
  int flag = activeDcPrecisionFlag;
  PictureContext context{reader, videoWriter, pendingWriter, diagnostics, flag};
  WriteFillerPicture(context, widthMb, 0);
  videoWriter.Drain();
  std::vector<uint8_t> bytes = OutputBytes(video);
  std::vector<Unit> rows = SplitUnits(bytes);
  std::vector<uint8_t> payload;
  if (!rows.empty()) payload.assign(rows[0].payload.begin(), rows[0].payload.end());
  return cache.emplace(key, std::move(payload)).first->second;
}

struct Sequence {
  int widthMb = 0;  // whole picture, border included
  int heightMb = 0;
};

class StreamChecker {
 public:
  explicit StreamChecker(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::string Check(bool finished) {
    if (bytes_.empty()) return finished ? "a finished stream is empty" : "";
    units_ = SplitUnits(bytes_);
    if (units_.empty() || units_[0].offset != 0)
      return "the stream does not begin with a start code";
    for (next_ = 0; next_ < units_.size() && error_.empty();) Step();
    if (error_.empty()) ClosePicture();
    if (error_.empty() && finished && !ended_)
      error_ = "a finished stream has no sequence end code";
    return error_;
  }

 private:
  void Step() {
    const Unit& unit = units_[next_++];
    if (ended_ && unit.code != kSequenceHeaderCode) {
      error_ = Where(unit, "only a sequence header may follow a sequence end code");
    } else if (unit.code == kSequenceHeaderCode) {
      OpenSequence(unit);
    } else if (unit.code == kGopCode) {
      ClosePicture();
      if (!sequence_) error_ = Where(unit, "group of pictures outside a sequence");
      if (unit.payload.size() < 4) error_ = Where(unit, "group of pictures header cut short");
    } else if (unit.code == kPictureCode) {
      OpenPicture(unit);
    } else if (unit.code <= kLastSliceCode) {
      AddSlice(unit);
    } else if (unit.code == kSequenceEndCode) {
      ClosePicture();
      // A movie without records is its end code alone.
      if (!sequence_ && next_ != 1) error_ = Where(unit, "sequence end code outside a sequence");
      if (!unit.payload.empty()) error_ = Where(unit, "bytes after the sequence end code");
      sequence_ = false;
      ended_ = true;
    } else {
      error_ = Where(unit, "a start code that the stream never writes");
    }
  }

  // The extension that must follow a header, identified by its first four bits.
  const Unit* Extension(const Unit& header, int identifier, size_t minimumSize) {
    if (next_ >= units_.size() || units_[next_].code != kExtensionCode ||
        units_[next_].payload.size() < minimumSize || units_[next_].payload[0] >> 4 != identifier) {
      error_ = Where(header, "header without its extension");
      return nullptr;
    }
    return &units_[next_++];
  }

  void OpenSequence(const Unit& unit) {
    ClosePicture();
    ended_ = false;
    std::span<const uint8_t> p = unit.payload;
    if (p.size() < 8) {
      error_ = Where(unit, "sequence header cut short");
      return;
    }
    int width = p[0] << 4 | p[1] >> 4;
    int height = (p[1] & 15) << 8 | p[2];
    if (width % 16 != 0 || height % 16 != 0 || width < 16 * kBorderRows ||
        height < 16 * kBorderRows) {
      error_ = Where(unit, "sequence size is not whole macroblocks around the border");
      return;
    }
    if (!Extension(unit, 1, 6)) return;
    // The sequence display extension may follow.
    if (next_ < units_.size() && units_[next_].code == kExtensionCode &&
        !units_[next_].payload.empty() && units_[next_].payload[0] >> 4 == 2) {
      ++next_;
    }
    sequence_ = true;
    current_ = {width / 16, height / 16};
  }

  void OpenPicture(const Unit& unit) {
    ClosePicture();
    if (!sequence_) {
      error_ = Where(unit, "picture outside a sequence");
      return;
    }
    if (unit.payload.size() < 4) {
      error_ = Where(unit, "picture header cut short");
      return;
    }
    int type = unit.payload[1] >> 3 & 7;
    if (type != 1 && type != 3) {
      error_ = Where(unit, "picture neither intra nor bidirectional");
      return;
    }
    const Unit* extension = Extension(unit, 8, 4);
    if (!extension) return;
    picture_ = &unit;
    pictureIsIntra_ = type == 1;
    dcPrecision_ = extension->payload[2] >> 2 & 3;
    slices_.clear();
  }

  void AddSlice(const Unit& unit) {
    if (!picture_) {
      error_ = Where(unit, "slice outside a picture");
      return;
    }
    if (unit.payload.empty() || unit.payload[0] >> 3 == 0) {
      error_ = Where(unit, "slice without a quantiser_scale_code");
      return;
    }
    if (LongestInnerZeroRun(unit.payload) > kLongestZeroRun) {
      error_ = Where(unit, "slice holding 23 zero bits in a row");
      return;
    }
    slices_.push_back(&unit);
  }

  // Rows 1 ... R in order, every row cut into the same number of slices (1 for a filler, 2 for
  // a picture without columns, 3 otherwise).
  void ClosePicture() {
    if (!picture_ || !error_.empty()) return;
    const Unit& picture = *picture_;
    picture_ = nullptr;
    if (slices_.empty()) {
      error_ = Where(picture, "picture without slices");
      return;
    }
    size_t perRow = 0;
    while (perRow < slices_.size() && slices_[perRow]->code == 1) ++perRow;
    if (perRow == 0 || perRow > 3 || slices_.size() % perRow != 0) {
      error_ = Where(picture, "picture whose rows are cut unevenly into slices");
      return;
    }
    for (size_t i = 0; i < slices_.size(); ++i) {
      if (slices_[i]->code != i / perRow + 1) {
        error_ = Where(*slices_[i], "slice out of row order");
        return;
      }
    }
    if (pictureIsIntra_ && perRow == 1) CheckFiller(picture);
  }

  void CheckFiller(const Unit& picture) {
    if (static_cast<int>(slices_.size()) != current_.heightMb) {
      error_ = Where(picture, "filler picture whose height is not its sequence's");
      return;
    }
    const std::vector<uint8_t>& row =
        FillerRowPayload(current_.widthMb - kBorderRows, dcPrecision_ != 0 ? 1 : 0);
    for (const Unit* slice : slices_) {
      if (!std::equal(slice->payload.begin(), slice->payload.end(), row.begin(), row.end())) {
        error_ = Where(*slice, "filler row that is not a black row of its sequence's width");
        return;
      }
    }
  }

  std::span<const uint8_t> bytes_;
  std::vector<Unit> units_;
  size_t next_ = 0;
  std::string error_;
  bool sequence_ = false;
  bool ended_ = false;
  Sequence current_;
  const Unit* picture_ = nullptr;
  bool pictureIsIntra_ = false;
  int dcPrecision_ = 0;
  std::vector<const Unit*> slices_;
};

}  // namespace

std::string CheckVideoStream(std::span<const uint8_t> bytes, bool finished) {
  return StreamChecker(bytes).Check(finished);
}

}  // namespace reelout::fuzz
