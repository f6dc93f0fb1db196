/*
 * Builds small streams in memory from pieces that a test joins in stream order. The video builders
 * pack their fields into bytes and pass them to StartCode, which puts the prefix in front, while
 * the AC-3 and WAV builders lay out their own headers. There is no shared state, and equal
 * arguments give equal bytes, so tests can compare a piece with what a splitter returns. Arguments
 * are not checked against the width of their fields.
 */
#pragma once
// Hand-made pieces of MPEG-2 video, AC-3 and WAV streams: just the headers the muxer reads,
// with filler that holds no start code or sync word.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace reelout::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

inline Bytes StartCode(uint8_t code, Bytes fields) {
  return Join({{0x00, 0x00, 0x01, code}, fields});
}

// Width and height take 12 bits each and share the second byte: 720 by 576 is 0x2D0 by 0x240 and
// gives 2D 02 40.
inline Bytes SequenceHeader(int width, int height, int aspect = 2, int rate = 4) {
  return StartCode(0xB3, {static_cast<uint8_t>(width >> 4),
                          static_cast<uint8_t>(((width & 15) << 4) | (height >> 8)),
                          static_cast<uint8_t>(height), static_cast<uint8_t>((aspect << 4) | rate),
                          0x12, 0x34, 0x56, 0x78});
}
inline Bytes SequenceExtension() {
  return StartCode(0xB5, {0x14, 0x8A, 0x00, 0x01, 0x00, 0x00});
}
// A time code of `pictures` pictures past 00:00:00 at 30 a second, broken_link set or not.
inline Bytes GopHeader(int pictures, bool brokenLink = false) {
  // Hours are not split off, so `pictures` has to stay below 108000, one hour, for a valid time
  // code.
  uint32_t code = (static_cast<uint32_t>(pictures / 1800) << 13) | (1u << 12) |  // marker_bit
                  (static_cast<uint32_t>(pictures % 1800 / 30) << 6) |
                  static_cast<uint32_t>(pictures % 30);
  uint32_t bits = (code << 7) | (brokenLink ? 0x20 : 0);
  return StartCode(0xB8, {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                          static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)});
}
// type 1 intra, 3 bidirectional
inline Bytes PictureHeader(int temporalReference, int type) {
  // The temporal reference has 10 bits, 8 here and 2 at the top of the next byte, above the type:
  // reference 5 with type 1 gives 01 4F.
  return StartCode(
      0x00, {static_cast<uint8_t>(temporalReference >> 2),
             static_cast<uint8_t>(((temporalReference & 3) << 6) | (type << 3) | 7), 0xFF, 0xF8});
}
inline Bytes Slice(size_t bytes) {
  Bytes slice = StartCode(0x01, {});
  // `bytes` counts the filler only; the slice is 4 bytes longer.
  slice.resize(4 + bytes, 0x55);
  return slice;
}
inline Bytes SequenceEnd() {
  return StartCode(0xB7, {});
}

// An AC-3 frame's header and zeros up to `size` bytes.
inline Bytes Ac3FrameBytes(int fscod, int frmsizecod, int acmod, bool lfe, size_t size) {
  // The LFE flag follows optional two-bit fields that depend on acmod, so its place moves: acmod 7
  // has two of them and puts it at bit 12 - 4 = 8.
  int skip = ((acmod & 1) && acmod != 1 ? 2 : 0) + (acmod & 4 ? 2 : 0) + (acmod == 2 ? 2 : 0);
  uint16_t bits = static_cast<uint16_t>((acmod << 13) | ((lfe ? 1 : 0) << (12 - skip)));
  Bytes frame = {0x0B,
                 0x77,
                 0xAA,
                 0xAA,
                 static_cast<uint8_t>((fscod << 6) | frmsizecod),
                 8 << 3,
                 static_cast<uint8_t>(bits >> 8),
                 static_cast<uint8_t>(bits)};
  // `size` is not derived from frmsizecod, so the caller passes the matching one. Below 8 it would
  // cut the header.
  frame.resize(size, 0);
  return frame;
}

// A 48 kHz 16-bit stereo WAV file of `pairs` sample pairs.
inline Bytes Wav(uint32_t pairs) {
  const uint32_t data = pairs * 4;
  auto little = [](uint32_t v, int n) {
    Bytes b;
    for (int k = 0; k < n; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
    return b;
  };
  // The RIFF size leaves out the first 8 bytes: 4 + 24 + 8 = 36 bytes of headers, then the data.
  Bytes wav = Join({{'R', 'I', 'F', 'F'},
                    little(36 + data, 4),
                    {'W', 'A', 'V', 'E'},
                    {'f', 'm', 't', ' '},
                    little(16, 4),
                    little(1, 2),
                    little(2, 2),
                    little(48000, 4),
                    little(192000, 4),
                    little(4, 2),
                    little(16, 2),
                    {'d', 'a', 't', 'a'},
                    little(data, 4)});
  for (uint32_t k = 0; k < data; ++k) wav.push_back(static_cast<uint8_t>(k * 7));
  return wav;
}

}  // namespace reelout::testing
