/*
 * Joins each marked movie's name to the chosen extensions and lists the files already in the
 * folder, without opening any.
 */
#include "engine/existing_outputs.h"

#include <system_error>

#include "engine/utf8_path.h"

namespace reelout {

ExistingOutputs FindExistingOutputs(const std::filesystem::path& folder, const MovieNames& names,
                                    const MovieSelection& selection, FileChoice files) {
  std::vector<const char*> extensions;
  if (WritesParts(files)) extensions = {".m2v", ".wav", ".ac3"};
  if (WritesMatroska(files)) extensions.push_back(".mkv");
  ExistingOutputs existing;
  for (int i = 0; i < kMovieCount; ++i) {
    if (selection[i] != 1) continue;
    bool found = false;
    for (const char* extension : extensions) {
      const std::string file = std::string(MovieName(names, i)) + extension;
      std::error_code error;
      // With an error code passed, a path that cannot be checked counts as absent instead of
      // throwing.
      if (!std::filesystem::exists(folder / Utf8Path(file), error)) continue;
      existing.files.push_back(file);
      found = true;
    }
    // Once per movie: three files found still add one index.
    if (found) existing.movies.push_back(i);
  }
  return existing;
}

}  // namespace reelout
