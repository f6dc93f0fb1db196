/*
 * Builds EBML elements in memory, each an id, a length and the data, with numbers most significant
 * byte first.
 */
#include "mux/ebml_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace reelout {

// The value with all bits set is reserved for an unknown size, so one byte holds up to 126 and 127
// already takes two.
int EbmlSizeLength(uint64_t size) {
  int length = 1;
  while (length < 8 && size >= (uint64_t{1} << (7 * length)) - 1) ++length;
  return length;
}

int EbmlIdLength(uint32_t id) {
  if (id >= 0x1000000) return 4;
  if (id >= 0x10000) return 3;
  return id >= 0x100 ? 2 : 1;
}

void EbmlBuffer::PutId(uint32_t id) {
  PutBigEndian(id, EbmlIdLength(id));
}

void EbmlBuffer::PutSize(uint64_t size, int length) {
  // The marker bit sits just above the 7 * length value bits.
  uint64_t marker = uint64_t{1} << (7 * length);
  // Size 5 becomes 0x85 in one byte and 0x4005 in two; a size needing more than 7 * length bits
  // would run into the marker.
  PutBigEndian(marker | size, length);
}

void EbmlBuffer::PutBytes(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// Replaces bytes in place without growing the buffer, so the range must already lie inside it.
void EbmlBuffer::Overwrite(size_t at, std::span<const uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
}

void EbmlBuffer::PutBigEndian(uint64_t value, int length) {
  for (int shift = 8 * (length - 1); shift >= 0; shift -= 8) {
    bytes_.push_back(static_cast<uint8_t>(value >> shift));
  }
}

void EbmlBuffer::PutUnsigned(uint32_t id, uint64_t value) {
  int length = 1;
  while (length < 8 && (value >> (8 * length)) != 0) ++length;
  PutUnsigned(id, value, length);
}

void EbmlBuffer::PutUnsigned(uint32_t id, uint64_t value, int length) {
  PutId(id);
  PutSize(static_cast<uint64_t>(length));
  PutBigEndian(value, length);
}

void EbmlBuffer::PutFloat(uint32_t id, double value) {
  PutId(id);
  PutSize(8);
  PutBytes(EbmlFloatBytes(value));
}

void EbmlBuffer::PutString(uint32_t id, std::string_view text) {
  PutId(id);
  PutSize(text.size());
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void EbmlBuffer::PutBinary(uint32_t id, std::span<const uint8_t> bytes) {
  PutId(id);
  PutSize(bytes.size());
  PutBytes(bytes);
}

// The length comes before the data, so children must be complete before this call, which copies
// them; nested elements are built innermost first.
void EbmlBuffer::PutMaster(uint32_t id, const EbmlBuffer& children) {
  PutId(id);
  PutSize(children.Size());
  PutBytes(children.Bytes());
}

std::vector<uint8_t> EbmlFloatBytes(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  std::vector<uint8_t> bytes(8);
  for (int k = 0; k < 8; ++k) bytes[k] = static_cast<uint8_t>(bits >> (56 - 8 * k));
  return bytes;
}

}  // namespace reelout
