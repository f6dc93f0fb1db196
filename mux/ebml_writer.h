#pragma once
// EBML elements built in memory (RFC 8794): IDs, sizes in the shortest coding unless a fixed
// length is asked for, and the basic element types. A master element's children are built in
// a buffer of their own and put into their parent whole, so every size is known when written.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace reelout {

// Bytes of the shortest size coding of `size`: a length of n bytes holds up to 2^(7n) - 2,
// the value of all ones being reserved for an unknown size.
int EbmlSizeLength(uint64_t size);
// Bytes of an element ID, whose length marker is part of its value.
int EbmlIdLength(uint32_t id);

class EbmlBuffer {
 public:
  void PutId(uint32_t id);
  void PutSize(uint64_t size) { PutSize(size, EbmlSizeLength(size)); }
  // `length` bytes, 1 to 8, for a size that is patched later or must stay in place.
  void PutSize(uint64_t size, int length);
  void PutBytes(std::span<const uint8_t> bytes);
  void PutByte(uint8_t byte) { bytes_.push_back(byte); }
  // Big-endian in `length` bytes, without the ID and size.
  void PutBigEndian(uint64_t value, int length);
  // Replaces bytes put before, from `at` on.
  void Overwrite(size_t at, std::span<const uint8_t> bytes);

  // Whole elements: in the fewest bytes; or, for one patched later, in `length` bytes.
  void PutUnsigned(uint32_t id, uint64_t value);
  void PutUnsigned(uint32_t id, uint64_t value, int length);
  void PutFloat(uint32_t id, double value);  // always 8 bytes
  void PutString(uint32_t id, std::string_view text);
  void PutBinary(uint32_t id, std::span<const uint8_t> bytes);
  void PutMaster(uint32_t id, const EbmlBuffer& children);

  std::span<const uint8_t> Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The bytes of an 8-byte float element's value, for patching one in place.
std::vector<uint8_t> EbmlFloatBytes(double value);

}  // namespace reelout
