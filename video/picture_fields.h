#pragma once
// The fields of a frame record's header that the video rewriter uses.

#include <algorithm>
#include <cstdint>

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
// The fields as a frame record's 16-byte header holds them.
inline PictureFields RecordPictureFields(const uint8_t* record) {
  PictureFields fields;
  fields.isPredicted = record[8] != 0;
  fields.intraQuant = static_cast<int8_t>(record[9]);
  fields.predQuant = static_cast<int8_t>(record[10]);
  fields.widthMb = static_cast<int8_t>(record[11]);
  fields.heightMb = static_cast<int8_t>(record[12]);
  fields.dcPrecisionFlag = record[15] != 0;
  return fields;
}

inline PictureFields SanitizedFields(const PictureFields& fields) {
  PictureFields f = fields;
  f.intraQuant = std::clamp(f.intraQuant, 1, 31);
  f.predQuant = std::clamp(f.predQuant, 1, 31);
  f.widthMb = std::clamp(f.widthMb, 0, 127);
  f.heightMb = std::clamp(f.heightMb, 0, 127);
  return f;
}

}  // namespace reelout
