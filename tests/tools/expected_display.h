#pragma once
// Which pictures a decoder shows for a movie of frame records, in display order.
//
// The rewriter emits intra pictures at once and holds predicted ones (B pictures) until the
// next reference: the next intra picture, or a black filler at a change of width or at the end
// of a movie whose last pictures are predicted. A decoder drops B pictures that have no past
// reference, which are those held before a movie's first intra picture. ffmpeg also drops the
// reference picture it still holds when the picture size changes, so the filler that closes a
// sequence at a change of width is never shown (the B pictures before it are).

#include <vector>

#include "tools/mkdisc/disc_image.h"

namespace reelout::mkdisc {

struct ShownPicture {
  int record;  // index of the frame record, or kFiller
  int widthMb, heightMb;
  bool closesSequence = false;  // a filler written at a change of width
  bool brokenLink = false;      // a B picture without a past reference
  bool operator==(const ShownPicture&) const = default;
};
inline constexpr int kFiller = -1;

// Every picture of the stream in display order.
std::vector<ShownPicture> DisplayOrder(const std::vector<RecordFields>& records);
// What ffmpeg shows of them.
std::vector<ShownPicture> ExpectedDisplay(const std::vector<RecordFields>& records);

}  // namespace reelout::mkdisc
