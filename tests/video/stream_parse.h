#pragma once
// Reads back what the rewriter wrote: start codes in order, with the fields the tests check.

#include <cstdint>
#include <string>
#include <vector>

namespace reelout::testing {

struct StartCode {
  uint8_t code;  // the byte after 00 00 01
  size_t position;
};

inline std::vector<StartCode> StartCodes(const std::vector<uint8_t>& bytes) {
  std::vector<StartCode> codes;
  for (size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
      codes.push_back({bytes[i + 3], i});
      i += 3;
    }
  }
  return codes;
}

// The stream above the slices as words: "SEQ 44x32", "GOP 3" ("GOP 0 broken" with broken_link),
// "I 2", "B 0", "END"; slices are left out, extensions too.
inline std::vector<std::string> Outline(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> words;
  for (const StartCode& s : StartCodes(bytes)) {
    const uint8_t* p = bytes.data() + s.position + 4;
    size_t left = bytes.size() - s.position - 4;
    if (s.code == 0xB3 && left >= 3) {
      int width = (p[0] << 4 | p[1] >> 4) / 16;
      int height = ((p[1] & 15) << 8 | p[2]) / 16;
      words.push_back("SEQ " + std::to_string(width) + "x" + std::to_string(height));
    } else if (s.code == 0xB8 && left >= 4) {
      uint32_t v = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
      uint32_t hours = v >> 26 & 31, minutes = v >> 20 & 63, seconds = v >> 13 & 63,
               pictures = v >> 7 & 63;
      uint32_t t = hours * 108000 + minutes * 1800 + seconds * 30 + pictures;
      words.push_back("GOP " + std::to_string(t) + (v >> 5 & 1 ? " broken" : ""));
    } else if (s.code == 0x00 && left >= 2) {
      int reference = p[0] << 2 | p[1] >> 6;
      int type = p[1] >> 3 & 7;
      words.push_back(std::string(type == 1   ? "I "
                                  : type == 3 ? "B "
                                              : "? ") +
                      std::to_string(reference));
    } else if (s.code == 0xB7) {
      words.push_back("END");
    }
  }
  return words;
}

inline int CountSlices(const std::vector<uint8_t>& bytes) {
  int slices = 0;
  for (const StartCode& s : StartCodes(bytes)) slices += (s.code >= 0x01 && s.code <= 0xAF);
  return slices;
}

}  // namespace reelout::testing
