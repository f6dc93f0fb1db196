#include "mux/ac3_frames.h"

namespace reelout {
namespace {

constexpr size_t kHeaderBytes = 8;  // up to the lfeon bit of every acmod

// Words per frame at 48 kHz for each frame size code pair (Table 5.18 of A/52); 44.1 kHz
// frames are given separately, having a padding word in odd codes; 32 kHz ones are 1.5 times
// the 48 kHz length.
constexpr uint16_t kWords48[19] = {64,  80,  96,  112, 128, 160, 192,  224,  256, 320,
                                   384, 448, 512, 640, 768, 896, 1024, 1152, 1280};
constexpr uint16_t kWords44[19] = {69,  87,  104, 121, 139, 174, 208,  243,  278, 348,
                                   417, 487, 557, 696, 835, 975, 1114, 1253, 1393};
constexpr int kSampleRates[3] = {48000, 44100, 32000};
constexpr int kChannelsOfAcmod[8] = {2, 1, 2, 3, 3, 4, 4, 5};

size_t FrameWords(int fscod, int frmsizecod) {
  int pair = frmsizecod >> 1;
  if (fscod == 0) return kWords48[pair];
  if (fscod == 1) return kWords44[pair] + static_cast<size_t>(frmsizecod & 1);
  return kWords48[pair] * 3u / 2u;
}

// The lfeon bit follows acmod and the mix levels that acmod calls for.
bool LfeOn(const uint8_t* header, int acmod) {
  int skip = 0;
  if ((acmod & 1) && acmod != 1) skip += 2;  // cmixlev
  if (acmod & 4) skip += 2;                  // surmixlev
  if (acmod == 2) skip += 2;                 // dsurmod
  uint32_t bits = (uint32_t{header[6]} << 8) | header[7];
  return ((bits >> (12 - skip)) & 1) != 0;
}

}  // namespace

bool ReadAc3Header(std::span<const uint8_t> bytes, size_t& frameSize, Ac3Frame& format) {
  if (bytes.size() < kHeaderBytes || bytes[0] != 0x0B || bytes[1] != 0x77) return false;
  int fscod = bytes[4] >> 6;
  int frmsizecod = bytes[4] & 0x3F;
  int bsid = bytes[5] >> 3;
  if (fscod == 3 || frmsizecod >= 38 || bsid > 10) return false;
  int acmod = bytes[6] >> 5;
  frameSize = 2 * FrameWords(fscod, frmsizecod);
  format.sampleRate = kSampleRates[fscod];
  format.channels = kChannelsOfAcmod[acmod] + (LfeOn(bytes.data(), acmod) ? 1 : 0);
  return true;
}

bool Ac3FrameSplitter::Next(Ac3Frame& frame) {
  SkipToSync();
  std::span<const uint8_t> data = window_.Pending();
  size_t size = 0;
  if (ReadAc3Header(data, size, frame) && size <= data.size()) {
    frame.bytes = window_.Take(size);
    return true;
  }
  if (!finished_ || data.empty()) return false;
  // The end of the stream cuts this frame short; it keeps its bytes.
  frame.bytes = window_.Take(data.size());
  return true;
}

void Ac3FrameSplitter::SkipToSync() {
  std::span<const uint8_t> data = window_.Pending();
  size_t at = 0;
  Ac3Frame format;
  size_t size = 0;
  while (at + 1 < data.size()) {
    if (data[at] == 0x0B && data[at + 1] == 0x77 &&
        (data.size() - at < kHeaderBytes || ReadAc3Header(data.subspan(at), size, format))) {
      break;
    }
    ++at;
  }
  if (at + 1 >= data.size()) {
    // No sync word: a last byte may be the first of one that the next block completes.
    at = finished_ || data.empty() ? data.size() : data.size() - 1;
  }
  window_.Take(at);
}

}  // namespace reelout
