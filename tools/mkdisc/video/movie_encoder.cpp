/*
 * Runs the pictures through one PictureEncoder and packs the results as frame records. Order
 * matters: the encoder keeps the last intra picture as its reference, and the tracker carries the
 * DC precision from picture to picture. A kind other than 'P' is coded intra.
 */
#include "tools/mkdisc/video/movie_encoder.h"

namespace reelout::mkdisc {

namespace {

// Follows the rewriter's sequences: which DC precision each picture will be decoded with.
class DcPrecisionTracker {
 public:
  explicit DcPrecisionTracker(bool initial) : active_(initial) {}

  bool ForIntra(const YuvPicture& picture, bool requested) {
    // The width starts at 0, so the first intra picture opens a sequence. Later, asking for ten
    // bits at an unchanged width has no effect.
    if (sequenceWidthMb_ != picture.widthMb) {
      sequenceWidthMb_ = picture.widthMb;
      active_ = requested;
    }
    return active_;
  }
  bool ForPredicted() const { return active_; }

 private:
  bool active_;
  int sequenceWidthMb_ = 0;
};

}  // namespace

std::vector<EncodedRecord> EncodeMovie(const std::vector<YuvPicture>& pictures,
                                       const MovieSettings& settings, MovieDetails* details) {
  std::vector<EncodedRecord> records;
  if (settings.kinds.empty()) return records;
  PictureEncoder encoder(settings.knobs);
  DcPrecisionTracker precision(settings.initialTenBitDc);
  int lastIntra = -1;
  for (size_t i = 0; i < pictures.size(); ++i) {
    PictureSettings picture = settings.perPicture.empty()
                                  ? settings.picture
                                  : settings.perPicture[i % settings.perPicture.size()];
    EncodedPicture encoded;
    if (settings.kinds[i % settings.kinds.size()] == 'P') {
      // Replaces the requested value before encoding, so the DC levels and the header flag agree.
      picture.tenBitDc = precision.ForPredicted();
      int distance = lastIntra < 0 ? 0 : static_cast<int>(i) - lastIntra;
      // The vector points back to where the content was: moving 3 samples right per picture, two
      // pictures after the intra one, gives x = -6. Before any intra picture the hint is zero.
      MotionVector hint{-settings.motionPerFrame.x * distance,
                        -settings.motionPerFrame.y * distance};
      encoded = encoder.EncodePredicted(pictures[i], picture, hint);
    } else {
      picture.tenBitDc = precision.ForIntra(pictures[i], picture.tenBitDc);
      encoded = encoder.EncodeIntra(pictures[i], picture);
      lastIntra = static_cast<int>(i);
    }
    records.emplace_back(encoded.fields, std::move(encoded.data));
    if (details) {
      details->statistics += encoded.statistics;
      details->decoded.push_back(std::move(encoded.decoded));
    }
  }
  return records;
}

std::vector<uint8_t> EmptyAudioChunk() {
  return std::vector<uint8_t>(16, 0);
}

Records BuildVideoOnlyRecords(const std::vector<EncodedRecord>& pictures) {
  Records records;
  std::vector<uint8_t> audio = EmptyAudioChunk();
  for (const auto& [fields, data] : pictures) {
    records.push_back(BuildFrameRecord(fields, data, audio));
  }
  return records;
}

}  // namespace reelout::mkdisc
