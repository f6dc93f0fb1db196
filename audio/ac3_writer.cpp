/*
 * Copies AC-3 bytes to a file by way of a small stack buffer, where the swap is done, so the
 * caller's chunk stays unchanged.
 */
#include "audio/ac3_writer.h"

#include <algorithm>

namespace reelout {

void ExchangeWordBytes(const uint8_t* from, size_t words, uint8_t* to) {
  for (size_t j = 0; j < words; ++j) {
    // Saving this byte first lets from and to be the same buffer.
    uint8_t first = from[2 * j];
    to[2 * j] = from[2 * j + 1];
    to[2 * j + 1] = first;
  }
}

void WriteExchangedWords(OutputFile& file, const uint8_t* bytes, size_t length) {
  constexpr size_t kStageWords = 2048;
  uint8_t stage[2 * kStageWords];
  size_t words = length / 2;
  while (words > 0) {
    size_t n = std::min(words, kStageWords);
    ExchangeWordBytes(bytes, n, stage);
    file.Write(stage, 2 * n);
    bytes += 2 * n;
    words -= n;
  }
}

}  // namespace reelout
