#pragma once
// The files a start would overwrite: what the desktop programs ask about before a job begins.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/job_request.h"
#include "engine/movie_selection.h"

namespace reelout {

struct ExistingOutputs {
  std::vector<std::string> files;  // "NAME.m2v", ... (UTF-8), in movie order
  std::vector<int> movies;         // the indices of the marked movies they belong to
};

// The files of the marked movies that a job writing `files` would replace in folder: the .m2v,
// .wav and .ac3, the .mkv, or all four. The edition is not known before the job checks the
// disc, so an .ac3 file counts in every edition.
ExistingOutputs FindExistingOutputs(const std::filesystem::path& folder, const MovieNames& names,
                                    const MovieSelection& selection,
                                    FileChoice files = FileChoice::kParts);

}  // namespace reelout
