#pragma once
// The files a start would overwrite: what the desktop programs ask about before a job begins.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/movie_selection.h"

namespace reelout {

struct ExistingOutputs {
  std::vector<std::string> files;  // "NAME.m2v", ... (UTF-8), in movie order
  std::vector<int> movies;         // the indices of the marked movies they belong to
};

// The .m2v, .wav and .ac3 files of the marked movies that stand in folder already. The edition
// is not known before the job checks the disc, so an .ac3 file counts in every edition.
ExistingOutputs FindExistingOutputs(const std::filesystem::path& folder, const MovieNames& names,
                                    const MovieSelection& selection);

}  // namespace reelout
