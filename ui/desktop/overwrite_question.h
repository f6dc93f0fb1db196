#pragma once
// The question before a start would overwrite files of the marked movies, and what its answer
// leaves of the marks.

#include <filesystem>
#include <optional>

#include "engine/catalogue.h"
#include "engine/existing_outputs.h"
#include "ui/desktop/desktop_view.h"

namespace reelout {

// The most file names the question lists one by one.
inline constexpr size_t kListedFiles = 12;

// Enter and Esc both cancel the start: replacing files takes a deliberate click.
Question OverwriteQuestion(const ExistingOutputs& existing);

// What a start extracts once the user has been asked about the files in folder that a job
// writing `files` would replace: the selection as it is, without the movies whose files are
// there, or nothing (the start is cancelled).
std::optional<MovieSelection> AskBeforeOverwriting(DesktopView& view,
                                                   const std::filesystem::path& folder,
                                                   const MovieNames& names,
                                                   MovieSelection selection, FileChoice files);

}  // namespace reelout
