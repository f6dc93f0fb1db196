#pragma once
// Most-significant-bit-first reader over one frame record's picture data.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace reelout {

// Zero bytes that every buffer read by a BitReader carries behind its end: a peek takes four
// bytes from the current one, and a damaged picture may run on to the end.
inline constexpr size_t kReadPadding = 8;

class BitReader {
 public:
  // end is the first byte past the data; the kReadPadding bytes from end on must be readable
  // (zeros). The reader never moves past end, so damaged data reads as zero bits there.
  void StartReading(const uint8_t* data, int bitOffset, const uint8_t* end) {
    bytePos = data;
    bitPos = static_cast<uint32_t>(bitOffset);
    limit_ = end;
  }

  // The next n bits, 1 <= n <= 25; the reader stays where it is.
  uint32_t PeekBits(int n) const {
    uint32_t window = uint32_t{bytePos[0]} << 24 | uint32_t{bytePos[1]} << 16 |
                      uint32_t{bytePos[2]} << 8 | uint32_t{bytePos[3]};
    return (window << bitPos) >> (32 - n);
  }

  void SkipBits(int n) {
    size_t bits = bitPos + static_cast<size_t>(n);
    // Compared before the pointer moves, so that a long skip never points beyond the buffer.
    if ((bits >> 3) > static_cast<size_t>(limit_ - bytePos)) {
      bytePos = limit_;
      bitPos = 0;
      return;
    }
    bytePos += bits >> 3;
    bitPos = static_cast<uint32_t>(bits & 7);
  }

  // n may be 0 (result 0, nothing consumed) to 25.
  uint32_t ReadBits(int n) {
    if (n == 0) return 0;
    uint32_t value = PeekBits(n);
    SkipBits(n);
    return value;
  }

  // The 64 bits from `ahead` bits past the reader's position, first bit most significant; the
  // first 57 are exact (the data, then zeros from the end on). Copying a run of bits that was
  // scanned reads it through here.
  uint64_t PeekAhead(size_t ahead) const {
    size_t bit = bitPos + ahead;
    // From the end on everything is zero, and so is the padding there.
    size_t byte = std::min(bit >> 3, static_cast<size_t>(limit_ - bytePos));
    uint64_t window;
    std::memcpy(&window, bytePos + byte, sizeof window);
    if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
    return window << (bit & 7);
  }

  // How far the reader has come, in bits from data (for tests and diagnostics).
  bool AtLimit() const { return bytePos >= limit_; }
  // The end given to StartReading; kReadPadding readable zero bytes follow it.
  const uint8_t* Limit() const { return limit_; }

  const uint8_t* bytePos = nullptr;
  uint32_t bitPos = 0;

 private:
  const uint8_t* limit_ = nullptr;
};

}  // namespace reelout
