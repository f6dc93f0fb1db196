// The element coding against bytes typed from the EBML (RFC 8794) and Matroska specifications.

#include "mux/ebml_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "mux/matroska_ids.h"
#include "mux/matroska_writer.h"
#include "mux/track_entries.h"

namespace reelout {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes out so that a failed comparison prints both sides as plain vectors.
Bytes Of(const EbmlBuffer& buffer) {
  return Bytes(buffer.Bytes().begin(), buffer.Bytes().end());
}

TEST(EbmlWriter, CodesElementsAsTheSpecificationsSpellThem) {
  struct Case {
    const char* what;
    std::function<void(EbmlBuffer&)> put;
    Bytes bytes;
  };
  // A size of n bytes carries 7n value bits below a marker bit, and all ones is kept for the
  // unknown size, so 126 is 0x80 | 126 = 0xFE while 127 already takes two bytes, 0x40 0x7F. A
  // block's size counts its payload and four header bytes (track, two of timestamp, flags): 100 +
  // 4 = 104 gives 0xE8, and 124 + 4 = 128 gives 0x40 0x80. Its timestamp is a signed 16-bit
  // number, so -2 is 0xFF 0xFE.
  const Case cases[] = {
      {"a one-byte ID", [](EbmlBuffer& b) { b.PutId(matroska::kSimpleBlock); }, {0xA3}},
      {"a four-byte ID",
       [](EbmlBuffer& b) { b.PutId(matroska::kSegment); },
       {0x18, 0x53, 0x80, 0x67}},
      {"size 0", [](EbmlBuffer& b) { b.PutSize(0); }, {0x80}},
      {"size 126, the largest of one byte", [](EbmlBuffer& b) { b.PutSize(126); }, {0xFE}},
      {"size 127 (all ones is unknown)", [](EbmlBuffer& b) { b.PutSize(127); }, {0x40, 0x7F}},
      {"size 16382", [](EbmlBuffer& b) { b.PutSize(16382); }, {0x7F, 0xFE}},
      {"size 16383", [](EbmlBuffer& b) { b.PutSize(16383); }, {0x20, 0x3F, 0xFF}},
      {"size 2^21 - 2", [](EbmlBuffer& b) { b.PutSize((1 << 21) - 2); }, {0x3F, 0xFF, 0xFE}},
      {"size 2^21 - 1", [](EbmlBuffer& b) { b.PutSize((1 << 21) - 1); }, {0x10, 0x1F, 0xFF, 0xFF}},
      {"an eight-byte size, to patch",
       [](EbmlBuffer& b) { b.PutSize(5, 8); },
       {0x01, 0, 0, 0, 0, 0, 0, 0x05}},
      {"the unknown size",
       [](EbmlBuffer& b) { b.PutSize((uint64_t{1} << 56) - 1, 8); },
       {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"TimestampScale 1 000 000",
       [](EbmlBuffer& b) { b.PutUnsigned(matroska::kTimestampScale, 1000000); },
       {0x2A, 0xD7, 0xB1, 0x83, 0x0F, 0x42, 0x40}},
      {"an unsigned 0 in one byte",
       [](EbmlBuffer& b) { b.PutUnsigned(matroska::kFlagLacing, 0); },
       {0x9C, 0x81, 0x00}},
      {"a position in 8 bytes",
       [](EbmlBuffer& b) { b.PutUnsigned(matroska::kSeekPosition, 0x1234, 8); },
       {0x53, 0xAC, 0x88, 0, 0, 0, 0, 0, 0, 0x12, 0x34}},
      {"SamplingFrequency 48000.0",
       [](EbmlBuffer& b) { b.PutFloat(matroska::kSamplingFrequency, 48000); },
       {0xB5, 0x88, 0x40, 0xE7, 0x70, 0, 0, 0, 0, 0}},
      {"DocType",
       [](EbmlBuffer& b) { b.PutString(matroska::kDocType, "matroska"); },
       {0x42, 0x82, 0x88, 'm', 'a', 't', 'r', 'o', 's', 'k', 'a'}},
      {"a master and its child",
       [](EbmlBuffer& b) {
         // The child is filled before the master is put, since the master's size is the child's
         // length: D7 81 01 is three bytes, hence 0x83.
         EbmlBuffer child;
         child.PutUnsigned(matroska::kTrackNumber, 1);
         b.PutMaster(matroska::kTrackEntry, child);
       },
       {0xAE, 0x83, 0xD7, 0x81, 0x01}},
      {"a key frame's SimpleBlock header, track 1, +5",
       [](EbmlBuffer& b) { PutSimpleBlockHeader(b, 1, 5, matroska::kKeyFrame, 100); },
       {0xA3, 0xE8, 0x81, 0x00, 0x05, 0x80}},
      {"a discardable block, track 2, -2, a two-byte size",
       [](EbmlBuffer& b) { PutSimpleBlockHeader(b, 2, -2, matroska::kDiscardable, 124); },
       {0xA3, 0x40, 0x80, 0x82, 0xFF, 0xFE, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh buffer for each case, so the expected bytes are the whole content and not a tail.
    EbmlBuffer buffer;
    c.put(buffer);
    EXPECT_EQ(Of(buffer), c.bytes);
  }
}

// Each pair straddles the last value a length can hold, 2^(7n) - 2: for seven bytes that is 2^49 -
// 2, and one more needs eight.
TEST(EbmlWriter, SizeLengthsAtTheirBoundaries) {
  const std::pair<uint64_t, int> cases[] = {{0, 1},
                                            {126, 1},
                                            {127, 2},
                                            {16382, 2},
                                            {16383, 3},
                                            {(uint64_t{1} << 49) - 2, 7},
                                            {(uint64_t{1} << 49) - 1, 8}};
  for (const auto& [size, length] : cases) EXPECT_EQ(EbmlSizeLength(size), length) << size;
}

TEST(TrackEntries, DisplaySizeFollowsTheAspectRatio) {
  struct Case {
    int aspect, width, height, displayWidth;
  };
  // Code 1 keeps the width, 2 is 4:3, 3 is 16:9 and 4 is 2.21:1, each applied to the height: 160 *
  // 4 / 3 = 213.3 gives 213, 576 * 16 / 9 = 1024, 100 * 2.21 = 221. A code outside these, here 9,
  // leaves the width as it is.
  const Case cases[] = {{1, 352, 240, 352},  {2, 192, 160, 213}, {2, 720, 480, 640},
                        {3, 720, 576, 1024}, {4, 200, 100, 221}, {9, 352, 240, 352}};
  for (const Case& c : cases) {
    // Zeroed so that a call which leaves its outputs alone fails the comparison.
    int width = 0, height = 0;
    DisplaySize(c.aspect, c.width, c.height, width, height);
    EXPECT_EQ(width, c.displayWidth) << c.aspect << " " << c.width;
    // Only the width is stretched; the height stays the coded one in every case.
    EXPECT_EQ(height, c.height);
  }
}

}  // namespace
}  // namespace reelout
