#pragma once
// The fields of a frame record's header that the video rewriter uses.

#include <algorithm>

namespace reelout {

// Record header: byte 8, then bytes 9 ... 12 read as signed 8-bit, byte 15.
struct PictureFields {
  bool isPredicted = false;
  int intraQuant = 0, predQuant = 0, widthMb = 0, heightMb = 0;
  bool dcPrecisionFlag = false;
};

// The fields as the rewriter uses them. quantiser_scale_code is a 5-bit field whose value 0 is
// forbidden, so quantisers are held to 1 ... 31. Sizes are held to 0 ... 127: a negative size
// has no picture data, and 127 + 4 macroblocks still fit every size field and slice position.
inline PictureFields SanitizedFields(const PictureFields& fields) {
  PictureFields f = fields;
  f.intraQuant = std::clamp(f.intraQuant, 1, 31);
  f.predQuant = std::clamp(f.predQuant, 1, 31);
  f.widthMb = std::clamp(f.widthMb, 0, 127);
  f.heightMb = std::clamp(f.heightMb, 0, 127);
  return f;
}

}  // namespace reelout
