#pragma once
// The decoders a user's player may use, run on one .m2v: ffmpeg, libmpeg2's mpeg2dec and
// GStreamer's two MPEG-2 decoders. Each gives its pictures in display order, at their own
// sizes, and whatever it said about the stream.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::mkdisc {

struct DecoderRun {
  std::string name;
  bool ran = false;        // exited with success
  std::string complaints;  // errors and warnings it printed about the stream
  std::vector<YuvPicture> pictures;
};

struct Decoder {
  const char* name;
  const char* tool;  // the program it needs on PATH
  DecoderRun (*run)(const std::filesystem::path& m2v, const std::filesystem::path& scratch);
};

// ffmpeg first: the others are compared with it.
const std::vector<Decoder>& Decoders();

}  // namespace reelout::mkdisc
