#pragma once
// The LZ packer of compression types 1 and 2: literal runs, short and long fills and
// back-references in the split of the chosen type, closed by the end item.

#include <cstdint>
#include <span>
#include <vector>

#include "audio/unpack.h"

namespace reelout::mkdisc {

// Greedy: at every position the longest of a fill and a back-reference found through a hash
// chain, else a literal byte. Back-references may reach before the start, where the unpacker
// reads zeros.
std::vector<uint8_t> PackStream(const BackReferenceSplit& split, std::span<const uint8_t> data);

}  // namespace reelout::mkdisc
