#pragma once
// Reads a written .m2v back at the level of its start codes and checks what every stream of
// ours must be, whatever the input: only the start codes of the stream's own syntax, in their
// order; slices that hold no start code prefix and no run of 23 zero bits; every row of a
// picture cut into the same number of slices; black fillers of their sequence's size.

#include <cstdint>
#include <span>
#include <string>

namespace reelout::fuzz {

// Empty when the stream is well-formed, else what is wrong and where. A finished stream ends
// with its sequence end code; an unfinished one (a movie stopped early) may end anywhere after
// a whole slice.
std::string CheckVideoStream(std::span<const uint8_t> bytes, bool finished);

}  // namespace reelout::fuzz
