#pragma once
// The AC-3 file: the chunks carry AC-3 data with the two bytes of every 16-bit word exchanged.

#include <cstddef>
#include <cstdint>

#include "io/output_file.h"

namespace reelout {

// to[2j] = from[2j + 1], to[2j + 1] = from[2j] for every one of the words; its own inverse,
// so the mastering tool uses it too.
void ExchangeWordBytes(const uint8_t* from, size_t words, uint8_t* to);

// Writes the length / 2 whole words with their bytes exchanged; a last odd byte is dropped.
void WriteExchangedWords(OutputFile& file, const uint8_t* bytes, size_t length);

}  // namespace reelout
