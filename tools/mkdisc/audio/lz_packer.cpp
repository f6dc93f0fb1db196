/*
 * Packs bytes in one greedy pass. PackWindow keeps the data behind a zero prefix and chains
 * positions whose three bytes hash alike; ItemWriter gathers literals and writes the items.
 * PackStream asks the window for a run and a match, passes the better one or a literal to the
 * writer, then inserts the covered positions. A position is thus searched before it is inserted,
 * which keeps it from matching itself.
 */
#include "tools/mkdisc/audio/lz_packer.h"

#include <algorithm>

namespace reelout::mkdisc {

namespace {

constexpr size_t kHashBits = 14;
constexpr int kChainDepth = 48;
constexpr int32_t kNoPosition = -1;

struct Match {
  size_t length = 0;
  size_t distance = 0;
};

// The data behind a prefix of zeros as long as the longest distance, so that references into
// the time before the output's start are found like any other.
class PackWindow {
 public:
  PackWindow(const BackReferenceSplit& split, std::span<const uint8_t> data)
      : split_(split),
        start_(split.MaxDistance()),
        bytes_(start_, 0),
        head_(1 << kHashBits, kNoPosition) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    previous_.assign(bytes_.size(), kNoPosition);
    // Done after the data is appended, because the hash of the last zeros reads into it.
    for (size_t i = 0; i < start_; ++i) Insert(i);
  }

  size_t Start() const { return start_; }
  size_t End() const { return bytes_.size(); }
  uint8_t At(size_t i) const { return bytes_[i]; }

  size_t RunLength(size_t i) const {
    size_t limit = std::min(End(), i + kMaxLongFill);
    size_t n = i;
    while (n < limit && bytes_[n] == bytes_[i]) ++n;
    return n - i;
  }

  Match LongestMatch(size_t i) const {
    Match best;
    size_t limit = std::min(split_.MaxLength(), End() - i);
    if (limit < kMinBackReference) return best;
    int32_t candidate = head_[Hash(i)];
    for (int depth = 0; candidate != kNoPosition && depth < kChainDepth; ++depth) {
      size_t j = static_cast<size_t>(candidate);
      // Chains run from newer to older positions, so the remaining candidates would be farther
      // still.
      if (i - j > split_.MaxDistance()) break;
      size_t n = 0;
      // j + n may pass i: the unpacker copies byte by byte, so overlapping matches hold.
      while (n < limit && bytes_[j + n] == bytes_[i + n]) ++n;
      // Only a strictly longer match replaces the best, so of equal ones the nearest stays. A hash
      // collision can leave a length too short for a reference, which PackStream checks.
      if (n > best.length) best = {n, i - j};
      if (n == limit) break;
      candidate = previous_[j];
    }
    return best;
  }

  void Insert(size_t i) {
    // The hash reads three bytes, which the last positions do not have.
    if (End() - i < kMinBackReference) return;
    size_t h = Hash(i);
    previous_[i] = head_[h];
    head_[h] = static_cast<int32_t>(i);
  }

 private:
  size_t Hash(size_t i) const {
    uint32_t v = uint32_t{bytes_[i]} << 16 | uint32_t{bytes_[i + 1]} << 8 | bytes_[i + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const BackReferenceSplit& split_;
  // Must stay declared before bytes_, whose initializer uses it.
  size_t start_;
  std::vector<uint8_t> bytes_;
  std::vector<int32_t> head_;
  std::vector<int32_t> previous_;
};

class ItemWriter {
 public:
  explicit ItemWriter(const BackReferenceSplit& split) : split_(split) {}

  void Literal(uint8_t byte) {
    literals_.push_back(byte);
    // The run's length goes out as a single byte, so a run is closed at the limit.
    if (literals_.size() == kMaxLiteralRun) FlushLiterals();
  }

  void Fill(size_t count, uint8_t value) {
    FlushLiterals();
    if (count <= kMaxShortFill) {
      out_.insert(out_.end(), {kShortFill, static_cast<uint8_t>(count - kShortFillBase), value});
    } else {
      out_.insert(out_.end(), {kLongFill, static_cast<uint8_t>(count),
                               static_cast<uint8_t>(count >> 8), value});
    }
  }

  void BackReference(const Match& match) {
    FlushLiterals();
    // A distance is at least 1 and is stored less 1, its high bits in the control byte: 300
    // becomes 299 (0x12B), so 1 goes there and 2B into the second byte.
    size_t field = match.distance - 1;
    auto control = static_cast<uint8_t>(
        kBackReferenceFlag | (match.length - kMinBackReference) << split_.lengthShift | field >> 8);
    out_.insert(out_.end(), {control, static_cast<uint8_t>(field)});
  }

  std::vector<uint8_t> Finish() {
    FlushLiterals();
    out_.push_back(kEndItem);
    return std::move(out_);
  }

 private:
  void FlushLiterals() {
    if (literals_.empty()) return;
    out_.push_back(static_cast<uint8_t>(literals_.size()));
    out_.insert(out_.end(), literals_.begin(), literals_.end());
    literals_.clear();
  }

  const BackReferenceSplit& split_;
  std::vector<uint8_t> literals_;
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> PackStream(const BackReferenceSplit& split, std::span<const uint8_t> data) {
  PackWindow window(split, data);
  ItemWriter writer(split);
  size_t i = window.Start();
  while (i < window.End()) {
    size_t run = window.RunLength(i);
    Match match = window.LongestMatch(i);
    size_t step = 1;
    // On a tie the back-reference wins: it takes 2 bytes, a fill 3 or 4.
    if (run >= kShortFillBase && run > match.length) {
      writer.Fill(run, window.At(i));
      step = run;
    } else if (match.length >= kMinBackReference) {
      writer.BackReference(match);
      step = match.length;
    } else {
      writer.Literal(window.At(i));
    }
    for (size_t k = 0; k < step; ++k) window.Insert(i + k);
    i += step;
  }
  return writer.Finish();
}

}  // namespace reelout::mkdisc
