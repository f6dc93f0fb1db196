/*
 * Turns the settings into short texts for a SettingsStore and back. Each Remember function writes
 * one entry, and Recall() reads all four and checks each text on its own. An entry that is absent
 * or fails its check leaves its field empty without affecting the others.
 */
#include "ui/desktop/remembered_settings.h"

#include <array>
#include <charconv>
#include <string_view>

#include "engine/job_request.h"
#include "engine/utf8_path.h"

namespace reelout {

namespace {

constexpr char kOutputFolder[] = "OutputFolder";
constexpr char kMoviesAtOnce[] = "MoviesAtOnce";
constexpr char kFiles[] = "Files";
constexpr char kEject[] = "EjectWhenDone";
// In the order of FileChoice.
constexpr std::array<std::string_view, 3> kFilesNames{"parts", "matroska", "both"};

// Accepts a whole decimal number from 1 to kMaxJobCount and nothing else.
std::optional<int> ParseJobs(const std::string& text) {
  int jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  // The end must be reached as well: "4x" parses as 4 but stops before the x, and an empty text is
  // an error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (jobs < 1 || jobs > kMaxJobCount) return std::nullopt;
  return jobs;
}

std::optional<FileChoice> ParseFiles(const std::string& text) {
  for (size_t i = 0; i < kFilesNames.size(); ++i) {
    // The position in the table is the enum's value: "matroska" at index 1 gives the FileChoice of
    // value 1.
    if (text == kFilesNames[i]) return static_cast<FileChoice>(i);
  }
  return std::nullopt;
}

std::optional<bool> ParseEject(const std::string& text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

}  // namespace

RememberedSettings Recall(SettingsStore& store) {
  RememberedSettings remembered;
  // Only a whole path names the folder it did when it was written.
  if (const auto folder = store.Read(kOutputFolder)) {
    const std::filesystem::path path = Utf8Path(*folder);
    // A relative path would depend on the folder the program is started from.
    if (path.is_absolute()) remembered.outputFolder = path;
  }
  if (const auto jobs = store.Read(kMoviesAtOnce)) remembered.jobs = ParseJobs(*jobs);
  if (const auto files = store.Read(kFiles)) remembered.files = ParseFiles(*files);
  if (const auto eject = store.Read(kEject)) remembered.eject = ParseEject(*eject);
  return remembered;
}

void RememberOutputFolder(SettingsStore& store, const std::filesystem::path& folder) {
  store.Write(kOutputFolder, Utf8Text(folder));
}

void RememberJobCount(SettingsStore& store, int jobs) {
  store.Write(kMoviesAtOnce, std::to_string(jobs));
}

void RememberFiles(SettingsStore& store, FileChoice files) {
  // The same table as in ParseFiles(), so a new FileChoice needs its name here at the same
  // position.
  store.Write(kFiles, std::string(kFilesNames[static_cast<size_t>(files)]));
}

void RememberEject(SettingsStore& store, bool eject) {
  store.Write(kEject, eject ? "1" : "0");
}

}  // namespace reelout
