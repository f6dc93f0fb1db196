#pragma once
// Small movies mastered onto disc images, extracted with the built reelout-cli and muxed with
// MuxMovie, shared by the end-to-end tests: leading B pictures with AC-3, a change of picture
// size, a movie stopped early, and PAL.

#include <filesystem>
#include <string>
#include <vector>

namespace reelout::testing {

struct ExtractedMovie {
  std::string name;                     // what the case shows
  std::filesystem::path m2v, wav, ac3;  // ac3 empty: the movie has none
  std::filesystem::path mkv;
  bool pal = false;
  bool muxed = false;
  std::string error;  // of MuxMovie
};

// Masters, extracts and muxes every case into `folder`; an empty list when a step fails (the
// failure is reported).
std::vector<ExtractedMovie> MasterExtractAndMux(const std::filesystem::path& folder);

// Muxes a movie's files again into `mkv`; false with `error` set when it fails.
bool MuxAgain(const ExtractedMovie& movie, const std::filesystem::path& mkv, std::string* error);

}  // namespace reelout::testing
