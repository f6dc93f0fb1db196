#pragma once
// Most-significant-bit-first writing into memory: the game's picture data is a bit string that
// ends wherever its last code ends, padded with zero bits to a whole byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reelout::mkdisc {

class BitBuffer {
 public:
  // The low `length` bits of code, first bit most significant; 0 <= length <= 32.
  void Put(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) PutBit((code >> i) & 1);
  }
  void PutSigned(int value, int length) { Put(static_cast<uint32_t>(value), length); }

  size_t BitCount() const { return bitCount_; }
  // The bytes written so far, the last one completed with zero bits.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void PutBit(uint32_t bit) {
    if (bitCount_ % 8 == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= static_cast<uint8_t>(0x80u >> (bitCount_ % 8));
    ++bitCount_;
  }

  std::vector<uint8_t> bytes_;
  size_t bitCount_ = 0;
};

}  // namespace reelout::mkdisc
