#pragma once
// NAME.mkv from a movie's finished files: the .m2v as a V_MPEG2 track, the WAV as
// A_PCM/INT/LIT and, when there is one, the .ac3 as A_AC3. The files are read back in large
// blocks and the Matroska file is written as it goes, into a file the caller has created (and
// commits or removes, like its other files). The files are read through the sink `mkv` is
// written into, where the movie's other files were written.

#include <filesystem>
#include <string>

#include "io/output_file.h"

namespace reelout {

struct MuxInput {
  std::filesystem::path video;  // NAME.m2v
  std::filesystem::path wav;    // NAME.wav
  std::filesystem::path ac3;    // NAME.ac3; empty: none
  std::string title;            // the movie's name, UTF-8
  bool pal = false;             // the frame rate when the stream's own code is not a known one
};

// False, with `error` set, when a file cannot be read, the video has no sequence header and
// picture at its start, or a write to `mkv` failed. A damaged stream is muxed as far as it
// can be split.
bool MuxMovie(const MuxInput& input, OutputFile& mkv, std::string* error);

}  // namespace reelout
