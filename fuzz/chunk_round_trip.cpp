// The audio chunk's header and back-references, between the sound's reader and what its
// writer and packer keep to.

#include <algorithm>
#include <vector>

#include "audio/unpack.h"
#include "fuzz/code_round_trips.h"
#include "fuzz/fuzz_input.h"

namespace reelout::fuzz {

void CheckChunkHeader(const std::array<uint8_t, kChunkHeaderSize>& raw) {
  FuzzInput model(raw.data(), raw.size());
  ChunkHeader expected{model.Little32(), static_cast<int32_t>(model.Little32()),
                       static_cast<int32_t>(model.Little32()),
                       static_cast<int32_t>(model.Little32())};
  ChunkHeader read = ReadChunkHeader(raw.data());
  if (read.wavType != expected.wavType || read.payloadLength != expected.payloadLength ||
      read.ac3End != expected.ac3End || read.ac3Length != expected.ac3Length) {
    Fail("the chunk header read is not the bytes' little-endian fields");
  }
  for (const ChunkHeader& header : {read, expected}) {
    std::vector<uint8_t> written;
    AppendChunkHeader(header, written);
    if (!std::equal(written.begin(), written.end(), raw.begin(), raw.end())) {
      Fail("the chunk header written (%zu bytes) is not the one read", written.size());
    }
  }
}

// The bounds that the packer keeps to must hold every back-reference that the unpacker takes
// from its two bytes: after MaxDistance() bytes that are not zero it copies no more than
// MaxLength() bytes, and none from before the output's start (which reads as zeros).
void CheckBackReference(uint8_t control, uint8_t low) {
  for (const BackReferenceSplit& split : {kCompressionType1, kCompressionType2}) {
    size_t before = split.MaxDistance();
    const uint8_t packed[] = {kLongFill,
                              static_cast<uint8_t>(before),
                              static_cast<uint8_t>(before >> 8),
                              1,
                              static_cast<uint8_t>(control | kBackReferenceFlag),
                              low,
                              kEndItem};
    std::vector<uint8_t> out(before + split.MaxLength() + 1);
    size_t length = Unpack(split, packed, sizeof packed, out.data(), out.size()) - before;
    auto copied =
        static_cast<size_t>(std::count(out.begin() + static_cast<ptrdiff_t>(before),
                                       out.begin() + static_cast<ptrdiff_t>(before + length), 1));
    if (length < kMinBackReference || length > split.MaxLength() || copied != length) {
      Fail(
          "the back-reference 0x%02x 0x%02x copies %zu bytes, %zu from the output, past the "
          "bounds %zu and %zu",
          control | kBackReferenceFlag, low, length, copied, split.MaxLength(), before);
    }
  }
}

}  // namespace reelout::fuzz
