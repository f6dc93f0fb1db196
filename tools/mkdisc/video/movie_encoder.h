#pragma once
// Whole movies: a run of source pictures and a pattern of picture kinds become frame records.

#include <string>
#include <utility>
#include <vector>

#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/video/picture_encoder.h"

namespace reelout::mkdisc {

struct MovieSettings {
  // One letter per picture, 'I' intra or 'P' predicted, repeated when shorter than the movie.
  std::string kinds = "IPPP";
  PictureSettings picture;
  // Per-picture settings; when not empty it replaces `picture`, repeated when shorter.
  std::vector<PictureSettings> perPicture;
  EncoderKnobs knobs;
  // How far the content moves per picture, in whole samples: the search starts from it.
  MotionVector motionPerFrame{};
  // The DC precision the rewriter holds when the movie starts: that of the last sequence it
  // opened (10-bit when true). Predicted pictures before the first intra picture use it.
  bool initialTenBitDc = false;
};

using EncodedRecord = std::pair<RecordFields, std::vector<uint8_t>>;

// What a test may want to know beyond the records.
struct MovieDetails {
  std::vector<YuvPicture> decoded;  // what a decoder shows for every picture
  CodingStatistics statistics;      // summed over the movie
};

// Records in display order. The DC precision of a picture is the one the rewriter will use
// for it: that of the intra record that opened its sequence (a change of width opens one),
// so a requested precision takes effect only where a sequence opens.
std::vector<EncodedRecord> EncodeMovie(const std::vector<YuvPicture>& pictures,
                                       const MovieSettings& settings,
                                       MovieDetails* details = nullptr);

// The audio chunk of a video-only record: a 16-byte chunk header of zeros (wavType 0).
std::vector<uint8_t> EmptyAudioChunk();
// Whole frame records, each with the empty audio chunk.
Records BuildVideoOnlyRecords(const std::vector<EncodedRecord>& pictures);

}  // namespace reelout::mkdisc
