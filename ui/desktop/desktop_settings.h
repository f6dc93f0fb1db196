#pragma once
// The window's settings: where a job writes its files, which files it writes, how many movies
// of a disc image it extracts at once, whether a drive's tray opens after a complete job, and
// the language of the movie names. All but the names are remembered between runs; the command line
// overrides what is remembered, for its run only.

#include <array>
#include <filesystem>

#include "engine/catalogue.h"
#include "engine/job_request.h"
#include "options/desktop_options.h"
#include "ui/desktop/settings_store.h"

namespace reelout {

// What the program's command line gave, as the settings start: empty or 0 where it gave nothing.
struct DesktopSettings {
  std::filesystem::path imagePath;     // pre-filled into the drive selection dialog
  std::filesystem::path outputFolder;  // the current folder when empty
  int jobs = 0;                        // DefaultJobCount() when 0 or less
};

// The settings a desktop program's command line asks for, and the movie names it asks for (the
// locale's unless --names says).
DesktopSettings StartSettings(const options::DesktopOptions& options);
const MovieNames& StartNames(const options::DesktopOptions& options);

// The file choices in the order the Settings menu lists them.
inline constexpr std::array<FileChoice, 3> kFileChoices{FileChoice::kParts, FileChoice::kMatroska,
                                                        FileChoice::kBoth};

class WindowSettings {
 public:
  // store: where the user's choices are remembered and what the command line leaves open is
  // taken from; none for a window that remembers nothing.
  WindowSettings(const DesktopSettings& start, const MovieNames& names,
                 SettingsStore* store = nullptr);

  const std::filesystem::path& ImagePath() const { return imagePath_; }
  // Absolute and without "." or "..": what the window shows and the job writes into.
  const std::filesystem::path& OutputFolder() const { return outputFolder_; }
  void SetOutputFolder(const std::filesystem::path& folder);
  // 1 ... kMaxJobCount.
  int JobCount() const { return jobCount_; }
  void SetJobCount(int jobs);
  // Each job takes the choice as it starts, so a change during a job waits for the next one.
  FileChoice Files() const { return files_; }
  void SetFiles(FileChoice files);
  // Off until chosen.
  bool EjectWhenDone() const { return eject_; }
  void SetEjectWhenDone(bool eject);
  const MovieNames& Names() const { return names_; }

 private:
  std::filesystem::path imagePath_;
  std::filesystem::path outputFolder_;
  int jobCount_;
  FileChoice files_ = FileChoice::kParts;
  bool eject_ = false;
  const MovieNames& names_;
  SettingsStore* store_ = nullptr;
};

}  // namespace reelout
