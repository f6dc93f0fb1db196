#include "video/sequencer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/video/rewriter_harness.h"
#include "tests/video/stream_parse.h"
#include "video/headers.h"
#include "video/video_rewriter.h"

namespace reelout {
namespace {

using testing::BitString;
using testing::FileBytes;
using testing::GamePictureBuilder;
using testing::Outline;
using Bytes = std::vector<uint8_t>;
using Words = std::vector<std::string>;

struct Record {
  bool predicted;
  int widthMb = 1;
  int heightMb = 1;
  bool dcPrecisionFlag = false;
};
Record I(int widthMb = 1, int heightMb = 1, bool dc = false) {
  return {false, widthMb, heightMb, dc};
}
Record P(int widthMb = 1, int heightMb = 1) {
  return {true, widthMb, heightMb, false};
}

// A movie through the engine's interface, with valid random pictures of each record's size.
struct Movie {
  explicit Movie(bool isPal = false) {
    video.CreateTemporary();
    pending.CreateTemporary();
    rewriter.SetDiagnostics(out.get(), err.get());
    rewriter.StartMovie(video, pending, isPal);
  }

  void Add(const Record& r) {
    PictureFields f;
    f.isPredicted = r.predicted;
    f.intraQuant = 3;
    f.predQuant = 5;
    f.widthMb = r.widthMb;
    f.heightMb = r.heightMb;
    f.dcPrecisionFlag = r.dcPrecisionFlag;
    GamePictureBuilder builder(count, rewriter.ActiveDcPrecisionFlag() ? 512 : 128);
    BitString bits = r.predicted ? builder.PredictedPicture(r.widthMb, r.heightMb)
                                 : builder.IntraPicture(r.widthMb, r.heightMb);
    std::vector<uint8_t> data = bits.Bytes();
    rewriter.bitReader.StartReading(data.data(), 0, data.data() + bits.DataBytes());
    rewriter.SequencePicture(f, count++);
  }

  Bytes Finish() {
    rewriter.FinishVideo(count);
    return FileBytes(video);
  }

  OutputFile video;
  OutputFile pending;
  testing::CapturedStream out;
  testing::CapturedStream err;
  VideoRewriter rewriter;
  uint32_t count = 0;
};

struct OrderCase {
  const char* name;
  std::vector<Record> records;
  Words outline;
};

TEST(SequencerTest, PicturesComeInCodedOrderWithTheirTemporalReferences) {
  const OrderCase cases[] = {
      {"I P P I",
       {I(), P(), P(), I()},
       {"SEQ 5x5", "GOP 0", "I 0", "GOP 1", "I 2", "B 0", "B 1", "END"}},
      // The B pictures before the movie's first reference picture have no forward reference.
      {"P P I", {P(), P(), I()}, {"SEQ 5x5", "GOP 0 broken", "I 2", "B 0", "B 1", "END"}},
      // A new size ends the open sequence: its filler in a group of its own, then an end code.
      {"width change with a picture waiting",
       {I(40, 2), P(40, 2), I(32, 2)},
       {"SEQ 44x6", "GOP 0", "I 0", "GOP 1", "I 1", "B 0", "END", "SEQ 36x6", "GOP 2", "I 0",
        "END"}},
      {"width change with none waiting",
       {I(40, 1), I(32, 1)},
       {"SEQ 44x5", "GOP 0", "I 0", "GOP 1", "I 0", "END", "SEQ 36x5", "GOP 1", "I 0", "END"}},
      {"height change",
       {I(), P(), I(1, 2)},
       {"SEQ 5x5", "GOP 0", "I 0", "GOP 1", "I 1", "B 0", "END", "SEQ 5x6", "GOP 2", "I 0", "END"}},
      {"same size, other DC precision",
       {I(), I(), I(1, 1, true)},
       {"SEQ 5x5", "GOP 0", "I 0", "GOP 1", "I 0", "GOP 2", "I 0", "END"}},
      {"ends waiting",
       {I(2, 1), P(2, 1), P(2, 3)},
       {"SEQ 6x5", "GOP 0", "I 0", "GOP 1", "I 2", "B 0", "B 1", "END"}},
      {"predicted records first, then a size change",
       {P(2, 1), I(2, 1), P(2, 1), I(3, 1)},
       {"SEQ 6x5", "GOP 0 broken", "I 1", "B 0", "GOP 2", "I 1", "B 0", "END", "SEQ 7x5", "GOP 3",
        "I 0", "END"}},
      // Without an intra record no sequence would open; the last record's size opens one.
      {"predicted only",
       {P(3, 2), P(3, 2)},
       {"SEQ 7x6", "GOP 0 broken", "I 2", "B 0", "B 1", "END"}},
      {"no records", {}, {"END"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Movie movie;
    for (const Record& r : c.records) movie.Add(r);
    Bytes bytes = movie.Finish();
    EXPECT_EQ(Outline(bytes), c.outline);
    EXPECT_EQ(movie.err.Text(), "");
    if (c.records.empty()) {
      EXPECT_EQ(bytes, (Bytes{0x00, 0x00, 0x01, 0xB7}));  // nothing to patch
    } else {
      uint32_t rate = AverageBitRateValue(bytes.size(), movie.count);
      EXPECT_EQ(bytes[8], rate >> 10) << "patched bit rate";
      EXPECT_EQ(bytes[9], (rate >> 2) & 0xFF);
    }
  }
}

TEST(SequencerTest, FillerClosingASequenceHasOneSlicePerRow) {
  Movie movie;
  movie.Add(I(40, 2));
  movie.Add(I(32, 3));
  Bytes bytes = movie.Finish();
  // Slices: 6 rows of three, then the filler's 6 rows of one, then 7 rows of three.
  EXPECT_EQ(testing::CountSlices(bytes), 18 + 6 + 21);
  // The filler, the second picture, has one slice per row.
  auto codes = testing::StartCodes(bytes);
  size_t filler = 0;
  for (int pictures = 0; filler < codes.size(); ++filler) {
    if (codes[filler].code == 0x00 && ++pictures == 2) break;
  }
  ASSERT_LT(filler + 3, codes.size());
  EXPECT_EQ(codes[filler + 2].code, 0x01);  // after the picture coding extension
  EXPECT_EQ(codes[filler + 3].code, 0x02);
}

struct FillerCase {
  const char* name;
  std::vector<Record> records;
  int fillerWidthMb, fillerHeightMb;
  int fillerDcPrecisionFlag;
  size_t picture = 1;  // which picture of the movie, in coded order, is the filler
};

// The filler's bytes must be exactly those of a black picture of the size of the sequence it
// closes and of that sequence's DC precision.
TEST(SequencerTest, FillerHasTheSizeAndPrecisionOfTheSequenceItCloses) {
  const FillerCase cases[] = {
      {"movie end", {I(2, 1), P(2, 1), P(2, 3)}, 2, 1, 0},
      {"width 40 to 32", {I(40, 2), P(40, 2), I(32, 3)}, 40, 2, 0},
      {"width 32 to 40", {I(32, 2), I(40, 1)}, 32, 2, 0},
      {"any other widths", {I(20, 1), I(40, 2)}, 20, 1, 0},
      {"height change alone", {I(32, 3), I(32, 1)}, 32, 3, 0},
      {"in the closed sequence's precision", {I(40, 1, true), I(32, 1, false)}, 40, 1, 1},
      {"predicted only: the last record's size", {P(4, 2), P(3, 1)}, 3, 1, 0, 0},
  };
  for (const FillerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Movie movie;
    for (const Record& r : c.records) movie.Add(r);
    Bytes bytes = movie.Finish();

    testing::RewriterHarness expected;
    PictureContext context = expected.Context(c.fillerDcPrecisionFlag);
    WriteFillerPicture(context, c.fillerWidthMb, c.fillerHeightMb);
    Bytes filler = FileBytes(expected.videoFile);

    std::vector<size_t> pictures;
    for (const auto& s : testing::StartCodes(bytes)) {
      if (s.code == 0x00) pictures.push_back(s.position);
    }
    ASSERT_GT(pictures.size(), c.picture);
    size_t header = pictures[c.picture];
    // A GOP header of its own comes right before it.
    ASSERT_GE(header, 8u);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<ptrdiff_t>(header - 8),
                    bytes.begin() + static_cast<ptrdiff_t>(header - 4)),
              (Bytes{0x00, 0x00, 0x01, 0xB8}));
    // Picture header (8 bytes) and picture coding extension (9 bytes), then the slices.
    size_t at = header + 8 + 9;
    ASSERT_LE(at + filler.size(), bytes.size());
    EXPECT_EQ(bytes[header + 5] >> 3 & 7, 1) << "an intra picture";
    // Its picture coding extension states the same intra_dc_precision as its border.
    EXPECT_EQ(bytes[header + 8 + 6], c.fillerDcPrecisionFlag ? 0xFB : 0xF3);
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<ptrdiff_t>(at),
                    bytes.begin() + static_cast<ptrdiff_t>(at + filler.size())),
              filler);
    // A start code that is not a slice follows (a B picture or a sequence header): the
    // filler is whole.
    size_t next = at + filler.size();
    ASSERT_LE(next + 4, bytes.size());
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<ptrdiff_t>(next),
                    bytes.begin() + static_cast<ptrdiff_t>(next + 3)),
              (Bytes{0x00, 0x00, 0x01}));
    uint8_t code = bytes[next + 3];
    EXPECT_TRUE(code == 0x00 || code > 0xAF) << int{code};
  }
}

TEST(SequencerTest, DcPrecisionChangesOnlyWhenASequenceOpensAndOutlivesTheMovie) {
  Movie movie;
  movie.Add(I(1, 1, true));
  movie.Add(I(1, 1, false));  // same width: no new sequence, 10-bit precision stays
  Bytes bytes = movie.Finish();
  for (const auto& s : testing::StartCodes(bytes)) {
    if (s.code == 0xB5 && bytes[s.position + 4] == 0x8F) {
      EXPECT_EQ(bytes[s.position + 6], 0xFB);
    }
  }
  EXPECT_EQ(movie.rewriter.ActiveDcPrecisionFlag(), 1);
  OutputFile video, pending;
  video.CreateTemporary();
  pending.CreateTemporary();
  movie.rewriter.StartMovie(video, pending, false);
  EXPECT_EQ(movie.rewriter.ActiveDcPrecisionFlag(), 1);
}

TEST(SequencerTest, AbsurdHeaderFieldsAreHeldToWhatTheStreamCanSay) {
  Movie movie;
  PictureFields f;
  f.widthMb = -7;
  f.heightMb = -128;
  f.intraQuant = -3;
  f.predQuant = 100;
  const uint8_t data[kReadPadding] = {};
  for (bool predicted : {false, true, false}) {
    f.isPredicted = predicted;
    movie.rewriter.bitReader.StartReading(data, 0, data);
    movie.rewriter.SequencePicture(f, movie.count++);
  }
  Bytes bytes = movie.Finish();
  // Zero columns and rows: the border alone, 4 by 4 macroblocks.
  EXPECT_EQ(Outline(bytes)[0], "SEQ 4x4");
}

}  // namespace
}  // namespace reelout
