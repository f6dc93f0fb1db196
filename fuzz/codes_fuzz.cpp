// The variable-length codes and the audio chunk header, both ways between the readers and the
// writers that share their tables. The look-up tables that read are built from the same
// definitions as the tables that write, so each side must give back exactly what the other
// took. A back-reference of the sound's packing is held to the bounds the packer keeps to.
//
// Input: a 16-byte audio chunk header, the two bytes of a back-reference, then bits (at most
// kMaxBytes). Read forward, the bits are 4-bit selectors, each followed by the codes it names,
// read as the rewriter reads them: every code accepted must be one of its table's definitions,
// and written again by the writers it must give back the bits consumed; a code rejected must
// begin no definition, and ends the reading. Read again as 3-byte items (kind, then a 16-bit
// value), the same bytes are values that the writers write and the readers must read back,
// each in the bits it was written in.

#include <algorithm>
#include <array>
#include <span>

#include "fuzz/code_round_trips.h"
#include "fuzz/fuzz_input.h"

namespace reelout::fuzz {
namespace {

constexpr size_t kMaxBytes = 4096;  // fewer escapes than the reader caps an increment at

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  std::array<uint8_t, kChunkHeaderSize> header{};
  std::span<const uint8_t> headerBytes = input.Bytes(kChunkHeaderSize);
  std::copy(headerBytes.begin(), headerBytes.end(), header.begin());
  CheckChunkHeader(header);
  uint8_t control = input.Byte();
  CheckBackReference(control, input.Byte());
  std::span<const uint8_t> bits = input.Bytes(kMaxBytes);
  EchoCodes(bits);
  ReplayCodes(bits);
  return 0;
}
