#pragma once
// Test data in the game's picture format: bit strings written by hand, and whole pictures of
// random but valid macroblocks, for the video tests and the rewriting benchmark.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "video/bit_reader.h"
#include "video/bit_writer.h"
#include "video/code_tables.h"

namespace reelout::testing {

// A string of bits, first bit first.
class BitString {
 public:
  BitString() = default;
  BitString(const char* bits) { Append(bits); }  // NOLINT: implicit, for tables of cases

  BitString& Append(const char* bits) {
    for (; *bits; ++bits) {
      if (*bits == '0' || *bits == '1') bits_ += *bits;
    }
    return *this;
  }
  BitString& Append(const BitString& other) {
    bits_ += other.bits_;
    return *this;
  }
  BitString& Append(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits_ += ((value >> i) & 1) ? '1' : '0';
    return *this;
  }
  BitString& Append(VlcCode code) { return Append(code.code, code.length); }

  // The bits as bytes, the last one completed with zeros, then the reader's zero padding.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes((bits_.size() + 7) / 8 + kReadPadding);
    for (size_t i = 0; i < bits_.size(); ++i) {
      if (bits_[i] == '1') bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
    return bytes;
  }
  size_t DataBytes() const { return (bits_.size() + 7) / 8; }

  const std::string& Text() const { return bits_; }
  size_t size() const { return bits_.size(); }

 private:
  std::string bits_;
};

inline BitString operator+(BitString a, const BitString& b) {
  return a.Append(b);
}

// Random macroblocks in the game's syntax: every code valid, every block within 64
// coefficients, DC values kept near their reset value.
class GamePictureBuilder {
 public:
  explicit GamePictureBuilder(uint32_t seed, int dcReset = 128)
      : random_(seed), dcReset_(dcReset) {}

  // widthMb * heightMb intra macroblocks.
  BitString IntraPicture(int widthMb, int heightMb) {
    BitString bits;
    ResetDc();
    for (int i = 0; i < widthMb * heightMb; ++i) {
      bits.Append(MacroblockAddressIncrementCode(1));
      IntraBlocks(bits);
    }
    return bits;
  }

  // widthMb * heightMb predicted macroblocks of kinds 1 to 3 and the closing code of value 4.
  BitString PredictedPicture(int widthMb, int heightMb) {
    BitString bits;
    ResetDc();
    for (int i = 0; i < widthMb * heightMb; ++i) {
      int kind = Uniform(0, 9) < 6 ? 1 : (Uniform(0, 3) == 0 ? 2 : 3);
      bits.Append(MacroblockAddressIncrementCode(kind));
      bits.Append(MacroblockAddressIncrementCode(1));
      if (kind == 2) {
        IntraBlocks(bits);
        continue;
      }
      MotionVector(bits);
      if (kind == 3) continue;
      int pattern = Uniform(1, 63);
      bits.Append(CodedBlockPatternCode(pattern));
      for (int block = 0; block < 6; ++block) {
        if (pattern & (1 << (5 - block))) NonIntraBlock(bits);
      }
    }
    bits.Append(MacroblockAddressIncrementCode(4));
    return bits;
  }

  // A B.14 or B.15 block body of `codes` random coefficients, without end_of_block.
  void Coefficients(BitString& bits, DctTable table, int codes, bool firstIsFirst) {
    int position = 0;
    for (int i = 0; i < codes; ++i) {
      int run = Uniform(0, 3);
      if (position + run + 1 > 63) run = 0;
      position += run + 1;
      int level = Uniform(0, 7) == 0 ? Uniform(1, 60) : Uniform(1, 4);
      auto code = DctCode(table, run, level, firstIsFirst && i == 0);
      if (code) {
        bits.Append(*code).Append(static_cast<uint32_t>(Uniform(0, 1)), 1);
      } else {
        int signedLevel = Uniform(0, 1) ? -level : level;
        bits.Append(DctEscape()).Append(static_cast<uint32_t>(run), 6);
        bits.Append(static_cast<uint32_t>(signedLevel) & 0xFFF, 12);
      }
    }
  }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void ResetDc() { dc_[0] = dc_[1] = dc_[2] = dcReset_; }

  // A DC differential that keeps the running value within 32 of the reset value.
  void DcDifferential(BitString& bits, int component) {
    int diff = Uniform(-20, 20);
    if (dc_[component] + diff > dcReset_ + 32 || dc_[component] + diff < dcReset_ - 32)
      diff = -diff;
    dc_[component] += diff;
    int size = BitLength(static_cast<uint32_t>(diff < 0 ? -diff : diff));
    bits.Append(component == 0 ? DcSizeLumaCode(size) : DcSizeChromaCode(size));
    if (size) bits.Append(static_cast<uint32_t>(diff < 0 ? diff + (1 << size) - 1 : diff), size);
  }

  void IntraBlocks(BitString& bits) {
    for (int block = 0; block < 6; ++block) {
      DcDifferential(bits, block < 4 ? 0 : block - 3);
      Coefficients(bits, DctTable::kB15, Uniform(0, 8), false);
      bits.Append(DctEndOfBlock(DctTable::kB15));
    }
  }

  void NonIntraBlock(BitString& bits) {
    Coefficients(bits, DctTable::kB14, Uniform(1, 8), true);
    bits.Append(DctEndOfBlock(DctTable::kB14));
  }

  void MotionCodeBits(BitString& bits, int code) {
    bits.Append(MotionCode(code < 0 ? -code : code));
    if (code != 0) bits.Append(code < 0 ? 1u : 0u, 1);
  }

  void MotionVector(BitString& bits) {
    MotionCodeBits(bits, Uniform(-1, 1));
    MotionCodeBits(bits, Uniform(-1, 1));
    MotionCodeBits(bits, Uniform(-8, 8));
    MotionCodeBits(bits, Uniform(-8, 8));
  }

  std::mt19937 random_;
  int dcReset_;
  int dc_[3] = {128, 128, 128};
};

}  // namespace reelout::testing
