#pragma once
// What the picture encoder is told (quantisers, DC precision, knobs that steer it into the
// paths a test wants) and what it reports back about the coding it did.

#include <cstdint>

namespace reelout::mkdisc {

// The record header values a picture is coded with.
struct PictureSettings {
  int intraQuant = 4;  // quantiser_scale_code 1 ... 31 of intra data
  int predQuant = 6;   // quantiser_scale_code 1 ... 31 of predicted data
  bool tenBitDc = false;
};

// Knobs that steer the encoder into the paths a test wants to see.
struct EncoderKnobs {
  bool forceEscapes = false;     // every DCT coefficient as an escape
  bool forceFullBlocks = false;  // 63 AC codes per intra block, 64 codes per non-intra block
  // In predicted pictures, columns N-1, N, 2N-1, 2N ... of every row are intra macroblocks: an
  // intra macroblock after a predicted one, and one after an intra one. 0: intra only where
  // prediction fails.
  int forcedIntraPeriod = 0;
  // Vectors alternating between far left-up and far right-down, so consecutive vectors differ
  // by more than the output's vector range and the rewriter must wrap their differences.
  bool forceWrapVectors = false;
  // Every Nth predicted macroblock puts the stuffing value 35 (once or twice) before its second
  // code; 0: never. The rewriter announces each one, so the default keeps them rare.
  int stuffingPeriod = 97;
  int searchRange = 2;  // samples searched around the better of zero and the hint
};

// What the coding of pictures went through, so that a test can tell the path it means to
// exercise was taken.
struct CodingStatistics {
  int intraMacroblocks = 0;     // intra macroblocks of predicted pictures
  int intraAfterPredicted = 0;  // of those, right after a predicted macroblock of the same row
  int notCoded = 0;             // predicted macroblocks without coded blocks
  int escapes = 0;              // DCT coefficients written as escapes
  int fullBlocks = 0;           // blocks with a code at every position (63 AC, or 64)
  // Vector components whose difference from the rewriter's predictor leaves f_code 5's range.
  int wrappingVectors = 0;
  int stuffing = 0;  // stuffing values before second address increments

  CodingStatistics& operator+=(const CodingStatistics& other) {
    intraMacroblocks += other.intraMacroblocks;
    intraAfterPredicted += other.intraAfterPredicted;
    notCoded += other.notCoded;
    escapes += other.escapes;
    fullBlocks += other.fullBlocks;
    wrappingVectors += other.wrappingVectors;
    stuffing += other.stuffing;
    return *this;
  }
};

}  // namespace reelout::mkdisc
