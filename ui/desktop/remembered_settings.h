#pragma once
// The settings a desktop program remembers between runs: the output folder, the movies
// extracted at once, the file choice and the eject after a job, under the names both programs keep
// them by. What cannot be read back (a store written by hand, a later version) counts as not
// remembered.

#include <filesystem>
#include <optional>

#include "engine/job_request.h"
#include "ui/desktop/settings_store.h"

namespace reelout {

struct RememberedSettings {
  std::optional<std::filesystem::path> outputFolder;
  std::optional<int> jobs;  // 1 ... kMaxJobCount
  std::optional<FileChoice> files;
  std::optional<bool> eject;
};

RememberedSettings Recall(SettingsStore& store);
void RememberOutputFolder(SettingsStore& store, const std::filesystem::path& folder);
void RememberJobCount(SettingsStore& store, int jobs);
void RememberFiles(SettingsStore& store, FileChoice files);
void RememberEject(SettingsStore& store, bool eject);

}  // namespace reelout
