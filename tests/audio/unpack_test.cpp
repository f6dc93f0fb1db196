/*
 * Checks the unpacker of compressed sound with byte streams written by hand and with the output of
 * the mastering packer. A packed stream is a row of items: literal runs, fills and references back
 * into the output, closed by a zero byte. The two compression types split a reference's bits
 * differently between length and distance. The tests go from single items, through streams cut off
 * or too long for the output, to round trips in which CountItems shows which items the packer
 * used.
 */
#include "audio/unpack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "audio/delta_pcm.h"
#include "tools/mkdisc/audio/delta_encoder.h"
#include "tools/mkdisc/audio/lz_packer.h"
#include "tools/mkdisc/audio/sound_source.h"

namespace reelout {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes UnpackAll(const BackReferenceSplit& split, const Bytes& packed, size_t capacity) {
  Bytes out(capacity, 0xEE);
  out.resize(Unpack(split, packed.data(), packed.size(), out.data(), capacity));
  return out;
}

Bytes Repeat(size_t n, uint8_t value) {
  return Bytes(n, value);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 2048 (type 1) or 4096 (type 2) counting bytes, as a literal prefix for far references.
Bytes Counting(size_t n) {
  Bytes bytes(n);
  // 7 is odd, so 256 neighbours all differ, and i / 256 shifts each block by one: index 0 holds 0,
  // index 256 holds 1. A reference with a wrong distance then copies visibly wrong bytes.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

// Wraps data in literal runs without compressing it. No end item is added, so the caller can
// append a reference and then the closing 0.
Bytes AsLiterals(const Bytes& data) {
  Bytes packed;
  for (size_t at = 0; at < data.size(); at += kMaxLiteralRun) {
    size_t n = std::min<size_t>(kMaxLiteralRun, data.size() - at);
    packed.push_back(static_cast<uint8_t>(n));
    packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                  data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  return packed;
}

struct ItemCase {
  std::string name;
  const BackReferenceSplit* split;
  Bytes packed;
  Bytes expected;
};

TEST(Unpack, ItemsProduceTheirBytes) {
  const Bytes far1 = Counting(2048);
  const Bytes far2 = Counting(4096);
  // A reference holds its length less 3 and its distance less 1. In type 1, 0xA0 0x01 means length
  // 4 + 3 = 7 at distance 2, so 1, 2 repeats itself as it grows. Bytes before the start count as
  // zeros: in the last case 0x90 0x03 is length 4 at distance 4 after 8, 9, which gives 0, 0, 8
  // and stops there because the output, sized by the expected bytes, is full.
  const ItemCase cases[] = {
      {"literal run", &kCompressionType1, {3, 1, 2, 3, 0}, {1, 2, 3}},
      {"short fill of 4", &kCompressionType1, {0x7E, 0x00, 0x55, 0}, Repeat(4, 0x55)},
      {"short fill of 259", &kCompressionType2, {0x7E, 0xFF, 0x11, 0}, Repeat(259, 0x11)},
      {"long fill of 256", &kCompressionType1, {0x7F, 0x00, 0x01, 0xAA, 0}, Repeat(256, 0xAA)},
      {"long fill of 0", &kCompressionType1, {1, 9, 0x7F, 0x00, 0x00, 0x42, 0}, {9}},
      {"long fill of 65535", &kCompressionType2, {0x7F, 0xFF, 0xFF, 0x07, 0}, Repeat(65535, 7)},
      {"type 1 repeat of the last byte", &kCompressionType1, {1, 5, 0x80, 0x00, 0}, {5, 5, 5, 5}},
      {"type 2 repeat of the last byte", &kCompressionType2, {1, 5, 0x80, 0x00, 0}, {5, 5, 5, 5}},
      {"overlapping copy",
       &kCompressionType1,
       {2, 1, 2, 0xA0, 0x01, 0},
       {1, 2, 1, 2, 1, 2, 1, 2, 1}},
      {"type 1 longest and farthest", &kCompressionType1,
       Concat({AsLiterals(far1), {0xFF, 0xFF, 0}}),
       Concat({far1, Bytes(far1.begin(), far1.begin() + 18)})},
      {"type 2 longest and farthest", &kCompressionType2,
       Concat({AsLiterals(far2), {0xFF, 0xFF, 0}}),
       Concat({far2, Bytes(far2.begin(), far2.begin() + 10)})},
      {"reference at the start reads zeros", &kCompressionType1, {0xFF, 0xFF, 0}, Repeat(18, 0)},
      {"reference wholly before the start, then more",
       &kCompressionType1,
       {1, 7, 0x80, 0x04, 1, 9, 0},
       {7, 0, 0, 0, 9}},
      {"reference half before the start",
       &kCompressionType2,
       {2, 8, 9, 0x90, 0x03, 0},
       {8, 9, 0, 0, 8}},
  };
  for (const ItemCase& c : cases) {
    EXPECT_EQ(UnpackAll(*c.split, c.packed, c.expected.size()), c.expected) << c.name;
  }
}

struct DamageCase {
  std::string name;
  Bytes packed;
  size_t capacity;
  Bytes expected;
};

TEST(Unpack, DamagedStreamsStayInsideTheirBuffers) {
  // Output stops at the capacity: a fill of 6 + 4 = 10 bytes is cut to 5. A literal run that
  // promises 5 bytes and has 2 still gives those 2, while a fill or reference with a byte missing
  // gives nothing.
  const DamageCase cases[] = {
      {"fill overruns the output", {0x7E, 0x06, 0x33, 0}, 5, Repeat(5, 0x33)},
      {"reference overruns the output", {1, 4, 0xF8, 0x00, 0}, 6, Repeat(6, 4)},
      {"output ends in the zeros before the start", {1, 7, 0x80, 0x04, 1, 9, 0}, 3, {7, 0, 0}},
      {"literal overruns the output", {4, 1, 2, 3, 4, 0}, 2, {1, 2}},
      {"items after the output is full", {2, 1, 2, 2, 3, 4}, 2, {1, 2}},
      {"end before the output is full", {2, 1, 2, 0, 2, 3, 4}, 10, {1, 2}},
      {"no end item", {2, 1, 2}, 10, {1, 2}},
      {"literal cut off", {5, 1, 2}, 10, {1, 2}},
      {"short fill cut off", {1, 9, 0x7E, 0x00}, 10, {9}},
      {"long fill cut off", {1, 9, 0x7F, 0x10, 0x00}, 10, {9}},
      {"reference cut off", {1, 9, 0x80}, 10, {9}},
      {"empty output", {0x7E, 0x00, 0x01}, 0, {}},
  };
  for (const DamageCase& c : cases) {
    EXPECT_EQ(UnpackAll(kCompressionType1, c.packed, c.capacity), c.expected) << c.name;
  }
}

// Counts the items of a packed stream by their control byte, to see what the packer used.
struct ItemCounts {
  int literals = 0, shortFills = 0, longFills = 0, references = 0, before = 0;
  size_t farthest = 0;
};

// Walks the items without unpacking them, adding up the output they would give. It takes an item's
// later bytes to be present, so it is meant for whole streams as the packer makes them.
ItemCounts CountItems(const BackReferenceSplit& split, const Bytes& packed) {
  ItemCounts counts;
  size_t produced = 0;
  for (size_t p = 0; p < packed.size() && packed[p] != kEndItem;) {
    uint8_t c = packed[p];
    if (c <= kMaxLiteralRun) {
      ++counts.literals, produced += c, p += 1 + c;
    } else if (c == kShortFill) {
      ++counts.shortFills, produced += packed[p + 1] + kShortFillBase, p += 3;
    } else if (c == kLongFill) {
      ++counts.longFills, produced += packed[p + 1] | packed[p + 2] << 8, p += 4;
    } else {
      size_t distance = (static_cast<size_t>(c & split.distanceMask) << 8 | packed[p + 1]) + 1;
      counts.before += distance > produced;
      counts.farthest = std::max(counts.farthest, distance);
      ++counts.references, produced += ((c >> split.lengthShift) & split.lengthMask) + 3, p += 2;
    }
  }
  return counts;
}

// A delta stream with all the structure sound has: silence, a tone whose period divides a
// block, a long flat stretch and noise.
Bytes SoundLikeStream() {
  std::vector<int16_t> samples(200, 0);
  mkdisc::StereoSamples tone = mkdisc::GenerateTone(4096, 375, 750, 9000);
  samples.insert(samples.end(), tone.begin(), tone.end());
  // In the delta stream a flat stretch is a run of zero steps, here longer than the 65535 bytes
  // one long fill can cover.
  samples.insert(samples.end(), 70000, 1234);
  mkdisc::StereoSamples noise = mkdisc::GenerateNoise(2048, 8000, 7);
  samples.insert(samples.end(), noise.begin(), noise.end());
  Bytes stream;
  EXPECT_TRUE(mkdisc::EncodeDeltaStream(samples, stream));
  return stream;
}

TEST(Unpack, PackedStreamsOfBothTypesRoundTrip) {
  std::mt19937 random(3);
  Bytes noise(20000);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
  const Bytes inputs[] = {{}, {42}, Repeat(70000, 0), noise, SoundLikeStream()};
  for (const BackReferenceSplit* split : {&kCompressionType1, &kCompressionType2}) {
    for (const Bytes& input : inputs) {
      Bytes packed = mkdisc::PackStream(*split, input);
      ASSERT_FALSE(packed.empty());
      EXPECT_EQ(packed.back(), kEndItem);
      EXPECT_EQ(UnpackAll(*split, packed, input.size()), input) << "input of " << input.size();
    }
    Bytes packed = mkdisc::PackStream(*split, SoundLikeStream());
    ItemCounts counts = CountItems(*split, packed);
    EXPECT_GT(counts.literals, 0);
    EXPECT_GT(counts.shortFills, 0);
    EXPECT_GT(counts.longFills, 0);
    EXPECT_GT(counts.references, 0);
    // A repeat 3000 bytes back is in reach of type 2 only.
    Bytes farRepeat = Concat(
        {Bytes(noise.begin(), noise.begin() + 3000), Bytes(noise.begin(), noise.begin() + 100)});
    packed = mkdisc::PackStream(*split, farRepeat);
    EXPECT_EQ(UnpackAll(*split, packed, farRepeat.size()), farRepeat);
    // Type 1 reaches back 2048 bytes, so it must use no reference at all here. That relies on the
    // seeded noise holding no chance repeat that the packer would take; another seed or length
    // could change it.
    EXPECT_EQ(CountItems(*split, packed).farthest, split == &kCompressionType2 ? 3000u : 0u);
    // Three zeros are too few for a fill, which starts at 4, but just enough for a reference. With
    // one byte of output so far, a distance of 4 or more finds all three before the start.
    Bytes zerosAfterOne = Concat({{1}, Repeat(3, 0), {2, 3, 4, 5, 6, 7}});
    packed = mkdisc::PackStream(*split, zerosAfterOne);
    EXPECT_EQ(UnpackAll(*split, packed, zerosAfterOne.size()), zerosAfterOne);
    EXPECT_GT(CountItems(*split, packed).before, 0) << "zeros taken from before the start";
  }
}

}  // namespace
}  // namespace reelout
