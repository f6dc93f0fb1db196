#pragma once
// Most-significant-bit-first reader over one frame record's picture data.
//
// The next 56 to 63 bits wait in a 64-bit register, topped up after every skip without a
// branch, so a code is always one peek, one look-up and one skip. A loop that reads many codes
// works on a copy of the reader in locals and hands it back when it is done, so that writes
// into an output buffer cannot make the compiler reload the register.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace reelout {

// Zero bytes that every buffer read by a BitReader carries behind its end: a load takes eight
// bytes from where the register stands, and a damaged picture may run on to the end.
inline constexpr size_t kReadPadding = 8;

class BitReader {
 public:
  // end is the first byte past the data; the kReadPadding bytes from end on must be readable
  // (zeros). Everything from end on reads as zero bits, however far the reader goes.
  void StartReading(const uint8_t* data, int bitOffset, const uint8_t* end) {
    base_ = data;
    end_ = static_cast<size_t>(end - data);
    // Of the 57 exact bits of the first load, the first seven bytes' worth are kept, so that
    // the first refill finds whole bytes to add.
    bits_ = Load(0) << bitOffset & ~uint64_t{0xFF};
    count_ = 56 - bitOffset;
    next_ = 7;
  }

  // The next n bits, 1 <= n <= 32; the reader stays where it is.
  uint32_t PeekBits(int n) const { return static_cast<uint32_t>(bits_ >> (64 - n)); }

  // The next 56 bits at least, first bit most significant: a loop may take several codes from
  // one window and then skip them all at once.
  uint64_t Window() const { return bits_; }

  // Consumes n bits, 0 <= n <= 56.
  void SkipBits(int n) {
    bits_ <<= n;
    count_ -= n;
    uint64_t word = Load(next_);
    bits_ |= word >> count_;
    next_ += static_cast<size_t>((63 - count_) >> 3);
    count_ |= 56;
  }

  // n may be 0 (result 0, nothing consumed) to 32.
  uint32_t ReadBits(int n) {
    if (n == 0) return 0;
    uint32_t value = PeekBits(n);
    SkipBits(n);
    return value;
  }

  // Bits consumed since the start of the data; past the end it keeps counting zero bits.
  size_t Position() const { return next_ * 8 - static_cast<size_t>(count_); }
  bool AtLimit() const { return Position() >= end_ * 8; }

  // The 64 bits from bit `position` of the data on, first bit most significant; the first 57
  // are exact (zeros from the end on). A copy of bits already scanned reads them through here.
  uint64_t BitsAt(size_t position) const { return Load(position >> 3) << (position & 7); }
  // Eight bytes of the data from byte `offset` on, the first most significant; from the end on
  // they are the padding's zeros.
  uint64_t BytesAt(size_t offset) const { return Load(offset); }

 private:
  // Eight bytes from byte `offset` on; from the end on they are the padding's zeros.
  uint64_t Load(size_t offset) const {
    uint64_t word;
    std::memcpy(&word, base_ + std::min(offset, end_), sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
  }

  uint64_t bits_ = 0;  // left-aligned; the top bit is the next unread one
  int count_ = 0;      // valid bits in bits_, 56 ... 63 between calls
  size_t next_ = 0;    // the next byte to load, counted from base_
  const uint8_t* base_ = nullptr;
  size_t end_ = 0;  // the data's length in bytes
};

}  // namespace reelout
