#include "video/picture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "tests/video/rewriter_harness.h"
#include "tests/video/stream_parse.h"

namespace reelout {
namespace {

using testing::BitsOf;
using testing::BitString;
using testing::FileBytes;
using testing::GamePictureBuilder;
using testing::RewriterHarness;
using testing::StartCodes;
using Bytes = std::vector<uint8_t>;

PictureFields Fields(int widthMb, int heightMb, int intraQuant = 4, int predQuant = 6) {
  PictureFields f;
  f.widthMb = widthMb;
  f.heightMb = heightMb;
  f.intraQuant = intraQuant;
  f.predQuant = predQuant;
  return f;
}

// The bits of the slice that starts at the n-th start code, without its start code.
std::string SliceBits(const Bytes& bytes, size_t n) {
  auto codes = StartCodes(bytes);
  size_t begin = codes.at(n).position + 4;
  size_t end = n + 1 < codes.size() ? codes[n + 1].position : bytes.size();
  return BitsOf(Bytes(bytes.begin() + static_cast<ptrdiff_t>(begin),
                      bytes.begin() + static_cast<ptrdiff_t>(end)));
}

// Compares the first bits of that slice with the expected ones.
void ExpectSliceBegins(const Bytes& bytes, size_t n, const BitString& expected) {
  EXPECT_EQ(SliceBits(bytes, n).substr(0, expected.size()), expected.Text()) << "slice " << n;
}

const char* kBorderBlocksNext = "100 0110  100 0110  100 0110  100 0110  00 0110  00 0110";
const char* kBorderBlocksFirst =
    "1111110 01111111 0110  100 0110  100 0110  100 0110  00 0110  00 0110";

TEST(PictureTest, IntraPictureOf40By28HasThreeSlicesPerRowAndReadsAllItsData) {
  RewriterHarness h;
  BitString data = GamePictureBuilder(7).IntraPicture(40, 28);
  h.Read(data);
  PictureContext context = h.Context();
  RewriteIntraPicture(context, Fields(40, 28));
  EXPECT_EQ(h.BitsConsumed(), data.size());
  EXPECT_EQ(h.err.Text(), "");
  Bytes bytes = FileBytes(h.videoFile);
  std::map<int, int> slicesPerPosition;
  for (const auto& s : StartCodes(bytes)) ++slicesPerPosition[s.code];
  EXPECT_EQ(slicesPerPosition.size(), 32u);
  EXPECT_EQ(slicesPerPosition.begin()->first, 1);
  EXPECT_EQ(slicesPerPosition.rbegin()->first, 32);
  for (auto [position, count] : slicesPerPosition) EXPECT_EQ(count, 3) << position;
  // The first border macroblock of the picture, after its slice header.
  ExpectSliceBegins(bytes, 0, BitString("000010 1 1") + kBorderBlocksFirst);
  // The right slice begins at macroblock 42: an escape and the code of 10.
  ExpectSliceBegins(bytes, 2, "000010 00000001000 00001011 1");
}

TEST(PictureTest, BorderSlicesFlushWithTheStuffingRule) {
  RewriterHarness h;
  PictureContext context = h.Context();
  WriteFillerPicture(context, 32, 28);
  Bytes bytes = FileBytes(h.videoFile);
  auto codes = StartCodes(bytes);
  ASSERT_EQ(codes.size(), 32u);
  BitString slice = BitString("000010 1 1") + kBorderBlocksFirst;
  for (int i = 1; i < 36; ++i) slice.Append("1 1").Append(kBorderBlocksNext);
  Bytes expected = {0x00, 0x00, 0x01, 0x01};
  Bytes body = slice.Bytes();
  body.resize(slice.DataBytes());
  expected.insert(expected.end(), body.begin(), body.end());
  if (expected.back() & 0x04 || slice.size() % 8 == 0) expected.push_back(0x00);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(expected.size())),
            expected);
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i].code, i + 1);
}

TEST(PictureTest, TenBitBorderBringsTheDcFrom512ToZero) {
  RewriterHarness h;
  PictureContext context = h.Context(1);
  WriteBorderStart(context, PictureKind::kPredicted, 1);
  h.pendingWriter.FlushBits();
  BitString expected = "000010 1 00011 111111110 0111111111 0110";
  EXPECT_EQ(BitsOf(FileBytes(h.pendingFile)).substr(0, expected.size()), expected.Text());
}

// Intra macroblocks whose luminance DC rises by 5 and chrominance by 1 each time.
BitString RisingIntraMacroblock() {
  return BitString("1  101 101 0110  100 0110  100 0110  100 0110  01 1 0110  01 1 0110");
}

TEST(PictureTest, IntraRowsAfterTheFirstRecodeTheirFirstMacroblock) {
  RewriterHarness h;
  BitString data;
  for (int i = 0; i < 4; ++i) data.Append(RisingIntraMacroblock());
  h.Read(data);
  PictureContext context = h.Context();
  RewriteIntraPicture(context, Fields(2, 2));
  EXPECT_EQ(h.BitsConsumed(), data.size());
  Bytes bytes = FileBytes(h.videoFile);
  const char* copied = "101 101 0110  100 0110  100 0110  100 0110  01 1 0110  01 1 0110";
  // Row 2 (start code 7): copied from the reset value.
  ExpectSliceBegins(bytes, 7, BitString("001000 010 1") + copied + "1 1" + copied);
  // Row 3: the game's predictors stand at 138, 130, 130; the new values 143, 131, 131 are
  // coded against 128.
  ExpectSliceBegins(bytes, 10,
                    BitString("001000 010 1  110 1111 0110  100 0110  100 0110  100 0110  "
                              "10 11 0110  10 11 0110  1 1") +
                        copied);
}

// A predicted macroblock of kind 2 whose luminance DC rises by 5.
BitString GameIntraInPredicted() {
  return BitString("011 1  101 101 0110  100 0110  100 0110  100 0110  00 0110  00 0110");
}

TEST(PictureTest, PredictedIntraMacroblocksRecodeAfterANonIntraOne) {
  RewriterHarness h;
  BitString data = GameIntraInPredicted() + GameIntraInPredicted() + "010 1 1111" +
                   GameIntraInPredicted() + "0011";
  h.Read(data);
  PictureContext context = h.Context();
  RewritePredictedPicture(context, Fields(4, 1));
  EXPECT_EQ(h.BitsConsumed(), data.size());
  EXPECT_EQ(h.err.Text(), "");
  Bytes bytes = FileBytes(h.pendingFile);
  const char* rest = "100 0110  100 0110  100 0110  00 0110  00 0110";
  BitString expected = BitString("001100");
  expected.Append("010 000001 00100  101 101 0110").Append(rest);  // at R: the input bits
  expected.Append("1 000001 00100  101 101 0110").Append(rest);    // in step: copied
  expected.Append("1 0010 1 1");                                   // forward, not coded
  expected.Append("1 000001 00100  110 1111 0110").Append(rest);   // 138 + 5 against 128
  ExpectSliceBegins(bytes, 7, expected);
}

struct DcChoiceCase {
  const char* name;
  int widthMb, heightMb;
  BitString data;  // the predicted picture's macroblocks, then the end code
  size_t slice;    // the middle slice to look at (7: row 2, 10: row 3)
  BitString expected;
};

// Whether an intra macroblock of a predicted picture copies its DC values or codes them anew
// depends on what went before it in its slice: the decoder resets its DC predictors at a slice
// start and after every non-intra macroblock, the game only at the picture start.
TEST(PictureTest, PredictedIntraMacroblocksRecodeExactlyWhereTheDecoderHasReset) {
  const char* rest = "100 0110  100 0110  100 0110  00 0110  00 0110";
  const BitString atReset = BitString("010 000001 00100  101 101 0110") + rest;
  const BitString copied = BitString("1 000001 00100  101 101 0110") + rest;
  // The game's luminance DC goes from 133 to 138: 10 against the decoder's 128.
  const BitString recodedBody = BitString("000001 00100  110 1010 0110") + rest;
  const BitString recoded = BitString("1") + recodedBody;
  // Kind 1: a zero vector, coded_block_pattern 32 (block 0 alone), run 0 level 1 and
  // end_of_block; written with its quantiser.
  const BitString kind1 = "1 1  1111  1010  10 10";
  const BitString kind1Out = "1 000011 00110  11  1010  10 10";
  const DcChoiceCase cases[] = {
      {"after a kind 1 macroblock", 3, 1,
       GameIntraInPredicted() + kind1 + GameIntraInPredicted() + "0011", 7,
       BitString("001100") + atReset + kind1Out + recoded},
      {"after a kind 3 macroblock", 3, 1,
       GameIntraInPredicted() + "010 1 1111" + GameIntraInPredicted() + "0011", 7,
       BitString("001100") + atReset + "1 0010 1 1" + recoded},
      {"after an intra macroblock", 2, 1, GameIntraInPredicted() + GameIntraInPredicted() + "0011",
       7, BitString("001100") + atReset + copied},
      {"opening a later row", 1, 2, GameIntraInPredicted() + GameIntraInPredicted() + "0011", 10,
       BitString("001100 010") + recodedBody},
  };
  for (const DcChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    RewriterHarness h;
    h.Read(c.data);
    PictureContext context = h.Context();
    RewritePredictedPicture(context, Fields(c.widthMb, c.heightMb));
    EXPECT_EQ(h.BitsConsumed(), c.data.size());
    EXPECT_EQ(h.err.Text(), "");
    ExpectSliceBegins(FileBytes(h.pendingFile), c.slice, c.expected);
  }
}

struct DamageCase {
  const char* name;
  BitString data;  // one predicted macroblock and the end code
  const char* out;
  const char* err;
};

TEST(PictureTest, PredictedPictureDiagnostics) {
  const char* escape = "00000001000";
  const DamageCase cases[] = {
      {"35 twice", BitString("010") + escape + "011" + escape + "011 1  1111  0011",
       "MAI == 0x23 in B-frameMAI == 0x23 in B-frame", ""},
      {"bad end", "010 1 1111  1", "", "Invalid end of B-frame!!\n"},
      {"kind 5", "0010 1  0011", "", "mai>3... 5\n"},
      {"kind unreadable", "00000001111", "",
       "Invalid macroblock_address_increment code\nInvalid macroblock_address_increment code\n"
       "Invalid macroblock_address_increment code\nInvalid end of B-frame!!\n"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    RewriterHarness h;
    h.Read(c.data);
    PictureContext context = h.Context();
    RewritePredictedPicture(context, Fields(1, 1));
    EXPECT_EQ(h.out.Text(), c.out);
    EXPECT_EQ(h.err.Text(), c.err);
    // Whatever the data, the macroblock is complete: increment 3, forward not coded or the
    // kind it had, and the slice ends.
    EXPECT_EQ(testing::CountSlices(FileBytes(h.pendingFile)), 5 * 3);
  }
}

TEST(PictureTest, UnknownKindIsWrittenAsACopyOfTheReference) {
  RewriterHarness h;
  h.Read("0010 1  0011");
  PictureContext context = h.Context();
  RewritePredictedPicture(context, Fields(1, 1));
  Bytes bytes = FileBytes(h.pendingFile);
  ExpectSliceBegins(bytes, 7, "001100 010 0010 11");
}

TEST(PictureTest, PictureWithoutColumnsHasNoMiddleSlices) {
  RewriterHarness h;
  h.Read("");
  PictureContext context = h.Context();
  RewriteIntraPicture(context, Fields(0, 3));
  EXPECT_EQ(testing::CountSlices(FileBytes(h.videoFile)), 7 * 2);
  EXPECT_EQ(h.err.Text(), "");
}

TEST(PictureTest, DamagedDataEndsInsideItsBuffer) {
  // Every macroblock reads zeros past the end: diagnostics, no overrun, every slice written.
  RewriterHarness h;
  h.Read("1");
  PictureContext context = h.Context();
  RewriteIntraPicture(context, Fields(3, 2));
  EXPECT_TRUE(h.reader.AtLimit());
  EXPECT_NE(h.err.Text().find("invalid Huffman code in Decode_Intra_Block()\n"), std::string::npos);
  EXPECT_EQ(testing::CountSlices(FileBytes(h.videoFile)), 6 * 3);
}

// The pending pictures in a file from the start, in memory, and in memory until they pass the
// bound and go to a file; groups of pictures after one another, a later one shorter, so a
// reused file must not give back an earlier group's tail, and one larger than the buffers, so
// it goes to the video file past them.
TEST(AppendTest, CopiesThePendingPicturesAndEmptiesTheirStore) {
  for (size_t bound : {size_t{0}, size_t{1} << 20, size_t{3000}}) {
    RewriterHarness h;
    h.pendingFile.CreateTemporary(bound);
    const uint8_t before[] = {0xAA};
    h.videoFile.Write(before, 1);
    Bytes expected = {0xAA};
    PictureContext context = h.Context();
    for (size_t size : {size_t{5000}, size_t{0}, size_t{300000}, size_t{4000}, size_t{1000}}) {
      Bytes pending(size);
      for (size_t i = 0; i < size; ++i) pending[i] = static_cast<uint8_t>(i * 7 + size);
      h.pendingFile.Write(pending.data(), pending.size());
      AppendPendingPictures(context);
      expected.insert(expected.end(), pending.begin(), pending.end());
      EXPECT_EQ(h.pendingFile.Position(), 0u);
    }
    EXPECT_EQ(FileBytes(h.videoFile), expected) << bound;
    EXPECT_FALSE(h.pendingFile.Failed());
  }
}

}  // namespace
}  // namespace reelout

namespace reelout {
namespace {

// The start codes a picture of widthMb by heightMb macroblocks has, and no other: three slices
// a row (two without columns), none begun inside a slice.
void ExpectOnlyItsSliceStartCodes(const Bytes& bytes, int widthMb, int heightMb) {
  std::vector<int> expected;
  for (int row = 1; row <= heightMb + 4; ++row)
    expected.insert(expected.end(), widthMb ? 3 : 2, row);
  std::vector<int> found;
  for (const auto& s : StartCodes(bytes)) found.push_back(s.code);
  EXPECT_EQ(found, expected);
}

// Copied DC codes of size 1 over zero bits, then a long coefficient code: without
// end_of_block after the first invalid code, 25 zero bits would come out in one slice.
TEST(PictureTest, InvalidCodesCloseTheirBlocksSoThatNoStartCodeAppearsInASlice) {
  RewriterHarness h;
  const uint8_t data[] = {0x56, 0x00, 0x00, 0x00, 0x98, 0, 0, 0, 0, 0, 0, 0, 0};
  h.reader.StartReading(data, 0, data + 5);
  PictureContext context = h.Context();
  RewriteIntraPicture(context, Fields(1, 1));
  ExpectOnlyItsSliceStartCodes(FileBytes(h.videoFile), 1, 1);
  EXPECT_NE(h.err.Text().find("invalid Huffman code in Decode_Intra_Block()\n"), std::string::npos);
}

// Random bytes as picture data: every kind of damage at once. The rewriter reads only inside
// the buffer (whose padding the sanitizers would catch it leaving), stops, and writes every
// slice as valid syntax: no start code begins inside one.
TEST(PictureTest, RandomDataNeverLeavesItsBufferAndKeepsTheSliceStructure) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    // A few pictures of the real size, the rest small enough that each macroblock counts.
    bool full = seed <= 6;
    int widthMb = full ? 40 : static_cast<int>(random() % 6);
    int heightMb = full ? 28 : static_cast<int>(random() % 4);
    for (PictureKind kind : {PictureKind::kIntra, PictureKind::kPredicted}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " kind " << static_cast<int>(kind));
      RewriterHarness h;
      std::vector<uint8_t> data(random() % (full ? 3000 : 300) + kReadPadding);
      // Sparse bits now and then: long runs of zeros are where start codes would come from.
      uint32_t mask = random() % 3 == 0 ? 0x11 : 0xFF;
      for (size_t i = 0; i + kReadPadding < data.size(); ++i) data[i] = random() & mask;
      h.reader.StartReading(data.data(), 0, data.data() + data.size() - kReadPadding);
      PictureContext context = h.Context(seed & 1);
      if (kind == PictureKind::kIntra) {
        RewriteIntraPicture(context, Fields(widthMb, heightMb));
      } else {
        RewritePredictedPicture(context, Fields(widthMb, heightMb));
      }
      OutputFile& file = kind == PictureKind::kIntra ? h.videoFile : h.pendingFile;
      ExpectOnlyItsSliceStartCodes(FileBytes(file), widthMb, heightMb);
    }
  }
}

}  // namespace
}  // namespace reelout
