#pragma once
// Most-significant-bit-first writer bound to one OutputFile.
//
// Bits gather in a 64-bit accumulator and go to the file's buffer 32 at a time; the bytes that
// reach the file are exactly those of a writer that emits each byte as soon as it is complete.
// Bytes that bypass the bit syntax (start codes, fixed strings) go through WriteBytes, which
// first drains whole bytes still in the accumulator, so nothing is ever reordered.
//
// The rewriter binds one writer to the video file and one to the temporary file of predicted
// pictures at the start of a movie. Every header ends on a byte boundary and every slice with
// FlushBits, so a writer is empty whenever the rewriting moves from one file to the other: the
// bytes are those of one writer that serves both files.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/output_file.h"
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
  BitWriter() = default;
  explicit BitWriter(OutputFile& file) : file_(&file) {}
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;

  // Binds the writer to file and empties it, whole bytes too: the start of a movie, whose
  // files are new.
  void Start(OutputFile& file) {
    file_ = &file;
    accumulator = 0;
    pendingBits = 0;
  }
  OutputFile& File() const { return *file_; }

  // Appends the n most significant bits of value taken as a width-bit number.
  // value < 2^width, 0 <= n <= width <= 32.
  void WriteBits(uint32_t value, int width, int n) {
    if (n == 0) return;
    Append((value >> (width - n)) & (~uint64_t{0} >> (64 - n)), n);
  }
  // A value in its full width.
  void Put(uint32_t value, int width) { WriteBits(value, width, width); }

  void WriteField(const BitField& field) {
    int high = field.length > 32 ? field.length - 32 : 0;
    WriteBits(static_cast<uint32_t>(field.bits >> 32), high, high);
    WriteBits(static_cast<uint32_t>(field.bits), field.length - high, field.length - high);
  }

  // Copies n bits of the reader's data from bit `from` on, unchanged: 64 at a store while the
  // file's buffer has room for all the whole words, else 32 at a time. n >= 0.
  void CopyBits(const BitReader& data, size_t from, int n) {
    if (n <= 0) return;
    // In locals: the stores into the file's buffer could otherwise alias the writer's state,
    // and the reader's.
    const BitReader reader = data;
    uint64_t bits = accumulator;
    const int pending = pendingBits;  // each whole word leaves it as it was
    OutputFile& file = *file_;
    auto words = static_cast<size_t>(n / 64);
    if (uint8_t* out = file.Room(words * 8)) {
      // Each word of the data takes the bytes that the one before has loaded already.
      size_t byte = from >> 3;
      auto shift = static_cast<int>(from & 7);
      uint64_t high = reader.BytesAt(byte);
      for (size_t i = 0; i < words; ++i) {
        uint64_t low = reader.BytesAt(byte + 8 * i + 8);
        uint64_t source = high << shift | low >> 1 >> (63 - shift);       // shift may be 0
        uint64_t word = bits << 1 << (63 - pending) | source >> pending;  // so may pending
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        std::memcpy(out + 8 * i, &word, sizeof word);
        bits = source;
        high = low;
      }
      file.Added(words * 8);
      from += words * 64;
      n -= static_cast<int>(words * 64);
    }
    // Only where the buffer had no room for the words: 32 bits at a time.
    for (; n >= 64; n -= 32, from += 32) {
      bits = bits << 32 | reader.BitsAt(from) >> 32;
      file.Put32BigEndian(static_cast<uint32_t>(bits >> pending));
    }
    accumulator = bits;
    // The last 0 to 63 bits in two pieces of at most 32, without a branch on their number.
    int first = n >> 1;
    Append(reader.BitsAt(from) >> 1 >> (63 - first), first);
    Append(reader.BitsAt(from + static_cast<size_t>(first)) >> 1 >> (63 - (n - first)), n - first);
  }

  // Completes the last byte with zero bits and writes it (0x00 when nothing is pending), then
  // one more zero byte when that byte has bit 2 set; empties the writer.
  void FlushBits() {
    Drain();
    auto last = static_cast<uint8_t>(accumulator << (8 - pendingBits));
    file_->PutByte(last);
    if (last & 0x04) file_->PutByte(0x00);
    accumulator = 0;
    pendingBits = 0;
  }

  // Bytes written as they stand; the writer must be byte-aligned (no partial byte pending).
  void WriteBytes(const uint8_t* data, size_t size) {
    Drain();
    file_->Write(data, size);
  }
  template <size_t N>
  void WriteBytes(const uint8_t (&data)[N]) {
    WriteBytes(data, N);
  }

  // Empties the writer: bits short of a byte are dropped, whole bytes still go out.
  void ResetWriter() {
    Drain();
    accumulator = 0;
    pendingBits = 0;
  }

  // Writes the whole bytes held in the accumulator, keeping a partial byte pending.
  void Drain() {
    while (pendingBits >= 8) {
      pendingBits -= 8;
      file_->PutByte(static_cast<uint8_t>(accumulator >> pendingBits));
    }
    accumulator &= (uint64_t{1} << pendingBits) - 1;
  }

  // Bits not yet handed to the file, whole bytes included.
  int Pending() const { return pendingBits; }
  // The pending bits, in the low Pending() bits.
  uint64_t PendingValue() const { return accumulator; }

 private:
  // Appends the n low bits of bits (the others zero), 0 <= n <= 32. A word that is complete goes
  // to the file, without a branch on whether one is: which is as random as the code lengths.
  void Append(uint64_t bits, int n) {
    accumulator = accumulator << n | bits;
    pendingBits += n;
    int whole = pendingBits >= 32;
    pendingBits -= 32 * whole;
    file_->Put32BigEndianWhen(static_cast<uint32_t>(accumulator >> pendingBits), whole);
  }

  OutputFile* file_ = nullptr;
  uint64_t accumulator = 0;  // the pending bits, in the low pendingBits bits
  int pendingBits = 0;       // 0 ... 31 between calls
};

// The number of bits needed to write v: the position of its highest set bit, from 1; 0 for 0.
inline int BitLength(uint32_t v) {
  return v == 0 ? 0 : 32 - __builtin_clz(v);
}

}  // namespace reelout
