#pragma once
// The quantiser matrices of the stream and the zigzag scan, written once: the sequence header
// loads the non-intra matrix, and the mastering tool quantises with the same numbers.

#include <array>
#include <cstddef>
#include <cstdint>

namespace reelout {

// Scan position -> natural index (8 * row + column) of the zigzag scan (ISO/IEC 13818-2 7.3).
inline constexpr std::array<uint8_t, 64> kZigzagScan = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The standard's default intra matrix, in natural order; the stream leaves it in force.
inline constexpr std::array<uint8_t, 64> kDefaultIntraMatrix = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// The non-intra matrix that every sequence header loads, in natural order (rows of vertical
// frequency).
inline constexpr std::array<uint8_t, 64> kNonIntraMatrix = {16, 17, 18, 19, 20, 21, 22, 23,  //
                                                            17, 18, 19, 20, 21, 22, 23, 24,  //
                                                            18, 19, 20, 21, 22, 23, 24, 25,  //
                                                            19, 20, 21, 22, 23, 24, 26, 27,  //
                                                            20, 21, 22, 23, 25, 26, 27, 28,  //
                                                            21, 22, 23, 24, 26, 27, 28, 30,  //
                                                            22, 23, 24, 26, 27, 28, 30, 31,  //
                                                            23, 24, 25, 27, 28, 30, 31, 33};

// A matrix in the zigzag order in which a sequence header transmits it.
consteval std::array<uint8_t, 64> InTransmissionOrder(const std::array<uint8_t, 64>& natural) {
  std::array<uint8_t, 64> scanned{};
  for (std::size_t i = 0; i < 64; ++i) scanned[i] = natural[kZigzagScan[i]];
  return scanned;
}

}  // namespace reelout
