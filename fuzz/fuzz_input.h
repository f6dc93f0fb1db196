#pragma once
// Takes a fuzz input apart front to back: fixed-size numbers first, then byte runs. Whatever is
// missing reads as zero, so every input means something.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace reelout::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  uint16_t Little16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  uint32_t Little32() { return uint32_t{Little16()} | uint32_t{Little16()} << 16; }

  // The next n bytes, or fewer at the end of the input.
  std::span<const uint8_t> Bytes(size_t n) {
    size_t taken = std::min(n, size_ - offset_);
    std::span<const uint8_t> run(data_ + offset_, taken);
    offset_ += taken;
    return run;
  }
  std::span<const uint8_t> Rest() { return Bytes(size_ - offset_); }
  bool Empty() const { return offset_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

// Where the diagnostics go that a target does not read.
inline std::FILE* DiscardedStream() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

// Stops the fuzzer with a report that names the broken property.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace reelout::fuzz
