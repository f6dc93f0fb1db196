/*
 * Pins down, byte for byte, the MPEG-2 headers of a video: sequence, group of pictures and
 * picture, and the bit rate put into the sequence header afterwards. Each header test hands a
 * lambda to Written, which runs it on a temporary file and returns the bytes to compare, whole or
 * by Slice. The bit rate is checked first as a number, then as patched into a file whose size and
 * picture count match the first case of that table.
 */
#include "video/headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/video/rewriter_harness.h"

namespace reelout {
namespace {

using testing::FileBytes;
using Bytes = std::vector<uint8_t>;

Bytes Written(const std::function<void(BitWriter&)>& write) {
  OutputFile file;
  file.CreateTemporary();
  BitWriter writer(file);
  write(writer);
  // A header has to end with nothing held back in the writer, or the bytes read back would lack
  // its last bits.
  EXPECT_EQ(writer.Pending(), 0);
  return FileBytes(file);
}

// The range must lie inside bytes; nothing here checks it.
Bytes Slice(const Bytes& bytes, size_t from, size_t count) {
  return Bytes(bytes.begin() + static_cast<ptrdiff_t>(from),
               bytes.begin() + static_cast<ptrdiff_t>(from + count));
}

TEST(SequenceHeaderTest, FieldsForBothWidthsAndEditions) {
  Bytes ntsc = Written([](BitWriter& w) { WriteSequenceHeader(w, 40, 28, false); });
  ASSERT_EQ(ntsc.size(), 12u + 64 + 10 + 12);
  // The border adds four macroblocks each way: 44 columns are 704 (0x2C0) pixels, 32 rows are 512
  // (0x200).
  EXPECT_EQ(Slice(ntsc, 0, 12),
            (Bytes{0x00, 0x00, 0x01, 0xB3, 0x2C, 0x02, 0x00, 0x14, 0x14, 0xA0, 0x23, 0x81}));
  // The non-intra matrix as the sequence header transmits it, in zigzag order.
  EXPECT_EQ(
      Slice(ntsc, 12, 64),
      (Bytes{16, 17, 17, 18, 18, 18, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 22,
             22, 22, 22, 22, 22, 22, 23, 23, 23, 23, 23, 23, 23, 23, 24, 24, 24, 25, 24, 24, 24, 25,
             26, 26, 26, 26, 25, 27, 27, 27, 27, 27, 28, 28, 28, 28, 30, 30, 30, 31, 31, 33}));
  EXPECT_EQ(Slice(ntsc, 76, 10),
            (Bytes{0x00, 0x00, 0x01, 0xB5, 0x14, 0x8A, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(Slice(ntsc, 86, 12),
            (Bytes{0x00, 0x00, 0x01, 0xB5, 0x25, 0x05, 0x05, 0x05, 0x0B, 0x02, 0x10, 0x00}));

  Bytes pal = Written([](BitWriter& w) { WriteSequenceHeader(w, 32, 28, true); });
  // 36 columns are 576 (0x240) pixels. 0x23 holds aspect ratio code 2 and frame rate code 3, 25
  // pictures a second, against 1 and 4 above.
  EXPECT_EQ(Slice(pal, 0, 12),
            (Bytes{0x00, 0x00, 0x01, 0xB3, 0x24, 0x02, 0x00, 0x23, 0x10, 0xE0, 0x23, 0x81}));
  // Byte 4 of the display extension that starts at 86: the video format goes from 2 (NTSC) to 1
  // (PAL).
  EXPECT_EQ(pal[90], 0x23);
}

struct GopCase {
  uint32_t t;
  bool brokenLink;
  Bytes timeCode;
};

TEST(GopHeaderTest, TimeCodeCountsThirtyPicturesASecond) {
  // The broken link flag is bit 0x20 of the last byte, whose top bit is the lowest bit of the
  // picture number, so picture 1 with the flag gives 0xA0.
  const GopCase cases[] = {
      {0, false, {0x00, 0x08, 0x00, 0x00}},
      {0, true, {0x00, 0x08, 0x00, 0x20}},
      {4000, false, {0x00, 0x29, 0xA5, 0x00}},   // 0:02:13, picture 10
      {109831, true, {0x04, 0x18, 0x20, 0xA0}},  // 1:01:01, picture 1
  };
  for (const GopCase& c : cases) {
    Bytes bytes = Written([&](BitWriter& w) { WriteGopHeader(w, c.t, c.brokenLink); });
    Bytes expected = {0x00, 0x00, 0x01, 0xB8};
    expected.insert(expected.end(), c.timeCode.begin(), c.timeCode.end());
    EXPECT_EQ(bytes, expected) << c.t;
  }
}

struct PictureHeaderCase {
  const char* name;
  bool predicted;
  uint32_t temporalReference;
  int dcPrecisionFlag;
  Bytes bytes;
};

TEST(PictureHeaderTest, IntraAndPredictedWithTheirExtensions) {
  // The temporal reference has 10 bits, so 1025 wraps to 1. A dcPrecisionFlag of 1 goes out as
  // field value 2, turning 0xF3 into 0xFB. Predicted pictures have coding type 3 (B) and forward
  // f_code 5.
  const PictureHeaderCase cases[] = {
      {"intra 3",
       false,
       3,
       0,
       {0, 0, 1, 0, 0x00, 0xCF, 0xFF, 0xF8, 0, 0, 1, 0xB5, 0x8F, 0xFF, 0xF3, 0x49, 0x80}},
      {"intra 1025 is 1, 10-bit DC",
       false,
       1025,
       1,
       {0, 0, 1, 0, 0x00, 0x4F, 0xFF, 0xF8, 0, 0, 1, 0xB5, 0x8F, 0xFF, 0xFB, 0x49, 0x80}},
      {"predicted 0",
       true,
       0,
       0,
       {0, 0, 1, 0, 0x00, 0x1F, 0xFF, 0xFB, 0xB8, 0, 0, 1, 0xB5, 0x85, 0x5F, 0xF3, 0x49, 0x80}},
      {"predicted 1025, 10-bit DC",
       true,
       1025,
       1,
       {0, 0, 1, 0, 0x00, 0x5F, 0xFF, 0xFB, 0xB8, 0, 0, 1, 0xB5, 0x85, 0x5F, 0xFB, 0x49, 0x80}},
  };
  for (const PictureHeaderCase& c : cases) {
    Bytes bytes = Written([&](BitWriter& w) {
      if (c.predicted) {
        WritePredictedPictureHeader(w, c.temporalReference, c.dcPrecisionFlag);
      } else {
        WriteIntraPictureHeader(w, c.temporalReference, c.dcPrecisionFlag);
      }
    });
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
}

struct BitRateCase {
  uint64_t fileSize;
  uint32_t n;
  uint32_t value;
};

TEST(BitRateTest, AverageRateTruncatesTheDoubleQuotient) {
  // In units of 400 bits a second at 29.97 pictures a second, 10000000 * 8 * 29.97 / 1000 / 400 is
  // 5994 on paper; the double falls short and truncates to 5993.
  const BitRateCase cases[] = {
      {10000000, 1000, 5993},  // the quotient is just below 5994
      {5000000, 750, 3996},
      {1, 1, 1},                               // below one unit: the smallest allowed value
      {uint64_t{1} << 40, 1, (1u << 18) - 1},  // beyond 18 bits: the largest
  };
  for (const BitRateCase& c : cases) {
    EXPECT_EQ(AverageBitRateValue(c.fileSize, c.n), c.value) << c.fileSize << " " << c.n;
  }
}

TEST(BitRateTest, PatchOverwritesBytesEightToElevenOnly) {
  Bytes bytes = Written([](BitWriter& w) {
    WriteSequenceHeader(w, 40, 28, false);
    // Leaves room for the 4-byte end code, so that the file comes to exactly 10000000 bytes.
    std::vector<uint8_t> filler(10000000 - w.File().Position() - 4, 0x55);
    w.File().Write(filler.data(), filler.size());
    WriteSequenceEnd(w);
    PatchBitRate(w, 1000);
    // Patching must put the position back at the end of the file.
    EXPECT_EQ(w.File().Position(), 10000000u);
  });
  ASSERT_EQ(bytes.size(), 10000000u);
  // The top 18 bits of 0x05DA63 are 5993; the low six bits of 0x63 are those of the earlier 0x23,
  // so the marker and buffer size survive.
  EXPECT_EQ(Slice(bytes, 4, 8), (Bytes{0x2C, 0x02, 0x00, 0x14, 0x05, 0xDA, 0x63, 0x81}));
  EXPECT_EQ(Slice(bytes, 12, 1), Bytes{16});
  EXPECT_EQ(Slice(bytes, bytes.size() - 4, 4), (Bytes{0x00, 0x00, 0x01, 0xB7}));
}

}  // namespace
}  // namespace reelout
