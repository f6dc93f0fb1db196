#pragma once
// What an output file holds, read back after its writer is done with it.

#include <cstdint>
#include <vector>

#include "io/output_file.h"

namespace reelout::fuzz {

// The memory bound of a temporary output file that no input fills: no file is made per input.
inline constexpr size_t kInMemory = size_t{16} << 20;

inline std::vector<uint8_t> OutputBytes(OutputFile& file) {
  file.Flush();
  file.Rewind();
  std::vector<uint8_t> bytes;
  uint8_t block[1 << 14];
  for (size_t got; (got = file.Read(block, sizeof block)) > 0;) {
    bytes.insert(bytes.end(), block, block + got);
  }
  return bytes;
}

}  // namespace reelout::fuzz
