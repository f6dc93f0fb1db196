#pragma once
// Most-significant-bit-first writer into an OutputFile.
//
// Bits gather in a 64-bit accumulator and go to the file's buffer 32 at a time; the bytes that
// reach the file are exactly those of a writer that emits each byte as soon as it is complete.
// Bytes that bypass the bit syntax (start codes, fixed strings) go through WriteBytes, which
// first drains whole bytes still in the accumulator, so nothing is ever reordered.

#include <cstddef>
#include <cstdint>

#include "engine/output_file.h"
#include "video/bit_reader.h"

namespace reelout {

// Fields gathered in a register, first field most significant, to go to a writer at once.
struct BitField {
  uint64_t bits = 0;
  int length = 0;  // at most 64

  void Append(uint32_t value, int n) {
    bits = bits << n | value;
    length += n;
  }
};

class BitWriter {
 public:
  // Appends the n most significant bits of value taken as a width-bit number.
  // value < 2^width, 0 <= n <= width <= 32.
  void WriteBits(uint32_t value, int width, int n, OutputFile& file) {
    if (n == 0) return;
    uint64_t bits = (value >> (width - n)) & (~uint64_t{0} >> (64 - n));
    accumulator = accumulator << n | bits;
    pendingBits += n;
    file_ = &file;
    if (pendingBits >= 32) {
      pendingBits -= 32;
      file.Put32BigEndian(static_cast<uint32_t>(accumulator >> pendingBits));
    }
  }

  void WriteField(const BitField& field, OutputFile& file) {
    int high = field.length > 32 ? field.length - 32 : 0;
    WriteBits(static_cast<uint32_t>(field.bits >> 32), high, high, file);
    WriteBits(static_cast<uint32_t>(field.bits), field.length - high, field.length - high, file);
  }

  // Copies the next n bits at the reader unchanged, 32 at a time, and leaves the reader where
  // it is: the caller has scanned them and skips them after. n >= 0.
  void CopyBits(const BitReader& from, int n, OutputFile& file) {
    if (n <= 0) return;
    // In locals: the stores into the file's buffer could otherwise alias the writer's state.
    uint64_t bits = accumulator;
    const int pending = pendingBits;  // each whole word leaves it as it was
    size_t at = 0;
    for (; n >= 32; n -= 32, at += 32) {
      bits = bits << 32 | from.PeekAhead(at) >> 32;
      file.Put32BigEndian(static_cast<uint32_t>(bits >> pending));
    }
    accumulator = bits;
    file_ = &file;
    if (n > 0) WriteBits(static_cast<uint32_t>(from.PeekAhead(at) >> 32), 32, n, file);
  }

  // Completes the last byte with zero bits and writes it (0x00 when nothing is pending), then
  // one more zero byte when that byte has bit 2 set; empties the writer.
  void FlushBits(OutputFile& file) {
    Drain(file);
    auto last = static_cast<uint8_t>(accumulator << (8 - pendingBits));
    file.PutByte(last);
    if (last & 0x04) file.PutByte(0x00);
    accumulator = 0;
    pendingBits = 0;
  }

  // Bytes written as they stand; the writer must be byte-aligned (no partial byte pending).
  void WriteBytes(const uint8_t* data, size_t size, OutputFile& file) {
    Drain(file);
    file.Write(data, size);
  }
  template <size_t N>
  void WriteBytes(const uint8_t (&data)[N], OutputFile& file) {
    WriteBytes(data, N, file);
  }

  // Empties the writer: bits short of a byte are dropped, whole bytes still go out.
  void ResetWriter() {
    if (file_) Drain(*file_);
    accumulator = 0;
    pendingBits = 0;
  }

  // Forgets everything, whole bytes too: the start of a movie, whose files are new.
  void Discard() {
    accumulator = 0;
    pendingBits = 0;
    file_ = nullptr;
  }

  // Writes the whole bytes held in the accumulator, keeping a partial byte pending.
  void Drain(OutputFile& file) {
    while (pendingBits >= 8) {
      pendingBits -= 8;
      file.PutByte(static_cast<uint8_t>(accumulator >> pendingBits));
    }
    accumulator &= (uint64_t{1} << pendingBits) - 1;
  }

  // Bits not yet handed to a file, whole bytes included.
  int Pending() const { return pendingBits; }

  uint64_t accumulator = 0;  // the pending bits, in the low pendingBits bits
  int pendingBits = 0;       // 0 ... 31 between calls

 private:
  OutputFile* file_ = nullptr;  // the file of the last write, for ResetWriter
};

// The number of bits needed to write v: the position of its highest set bit, from 1; 0 for 0.
inline int BitLength(uint32_t v) {
  return v == 0 ? 0 : 32 - __builtin_clz(v);
}

}  // namespace reelout
