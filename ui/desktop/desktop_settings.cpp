/*
 * Settles the window's settings from the command line first, then the remembered values, then
 * defaults. The constructor works with store_ still null, so its call to SetOutputFolder writes
 * nothing back; once store_ is set, each setter updates its field and passes that value on to be
 * remembered. The store and the names are held by pointer and reference, so both must outlive the
 * object.
 */
#include "ui/desktop/desktop_settings.h"

#include <algorithm>
#include <system_error>

#include "engine/job_thread.h"
#include "engine/utf8_path.h"
#include "ui/desktop/remembered_settings.h"

namespace reelout {

namespace {

std::filesystem::path Absolute(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  // If the path cannot be made absolute, the folder is normalised as given. A bare root such as
  // "/" has no file name either, but the relative path test below keeps it whole.
  std::filesystem::path normal = (error ? folder : absolute).lexically_normal();
  // "/tmp/out/" is the folder "/tmp/out", as the window writes it.
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

DesktopSettings StartSettings(const options::DesktopOptions& options) {
  return {Utf8Path(options.imagePath), Utf8Path(options.output), options.jobs.value_or(0)};
}

const MovieNames& StartNames(const options::DesktopOptions& options) {
  return options.names ? MovieNamesIn(*options.names == "ja") : UserMovieNames();
}

WindowSettings::WindowSettings(const DesktopSettings& start, const MovieNames& names,
                               SettingsStore* store)
    : imagePath_(start.imagePath), names_(names) {
  const RememberedSettings remembered = store ? Recall(*store) : RememberedSettings{};
  // 0 or less leaves the count open; a positive one needs only the upper limit.
  jobCount_ = start.jobs > 0 ? std::min(start.jobs, kMaxJobCount)
                             : remembered.jobs.value_or(DefaultJobCount());
  files_ = remembered.files.value_or(FileChoice::kParts);
  eject_ = remembered.eject.value_or(false);
  SetOutputFolder(!start.outputFolder.empty()
                      ? start.outputFolder
                      : remembered.outputFolder.value_or(std::filesystem::current_path()));
  // From here on what the user chooses is remembered; the start is not.
  store_ = store;
}

void WindowSettings::SetOutputFolder(const std::filesystem::path& folder) {
  outputFolder_ = Absolute(folder);
  if (store_) RememberOutputFolder(*store_, outputFolder_);
}

void WindowSettings::SetJobCount(int jobs) {
  // A request for 0 becomes 1, and the limited count is what gets remembered.
  jobCount_ = std::clamp(jobs, 1, kMaxJobCount);
  if (store_) RememberJobCount(*store_, jobCount_);
}

void WindowSettings::SetFiles(FileChoice files) {
  files_ = files;
  if (store_) RememberFiles(*store_, files_);
}

void WindowSettings::SetEjectWhenDone(bool eject) {
  eject_ = eject;
  if (store_) RememberEject(*store_, eject_);
}

}  // namespace reelout
