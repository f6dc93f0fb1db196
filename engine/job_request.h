#pragma once
// A job as the front ends see it: one request in, one result out.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/job_outcome.h"
#include "engine/movie_selection.h"

namespace reelout {

// The most movies at once a user may ask for.
inline constexpr int kMaxJobCount = 256;

// The files a movie is written to: NAME.m2v, NAME.wav (and NAME.ac3 where the disc has AC-3),
// NAME.mkv holding them all, or both.
enum class FileChoice { kParts, kMatroska, kBoth };

inline bool WritesParts(FileChoice files) {
  return files != FileChoice::kMatroska;
}
inline bool WritesMatroska(FileChoice files) {
  return files != FileChoice::kParts;
}

struct JobRequest {
  MovieSelection selection{};
  // Where the files go; the front end has made sure it exists.
  std::filesystem::path outputDirectory = ".";
  // The language of the movie names, and so of the file names; null keeps the engine's.
  const MovieNames* names = nullptr;
  // How many movies run at once when the source is a disc image (1 or less: one after
  // another); a drive is always read one movie after another.
  int jobs = 1;
  FileChoice files = FileChoice::kParts;
};

struct JobResult {
  // kNotFinal when the disc check refused the disc: then text is its message.
  JobOutcome outcome = JobOutcome::kNotFinal;
  // The numbers of the marked movies not written to their end with every sector read.
  std::vector<int> incomplete;
  // Sectors that could not be read, over the whole job.
  uint64_t unreadSectors = 0;
  // Those of incomplete written to their end whose only loss was sectors that could not be
  // read: when they are all of incomplete, the job lost nothing but disc damage.
  std::vector<int> damaged;
  // The job's last message: "Done!", "Incomplete: 05, 22.", "No movie is marked.", or the
  // disc check's refusal.
  std::string text;

  bool Complete() const { return outcome == JobOutcome::kComplete; }
  // Every marked movie written to its end, but sectors could not be read.
  bool OnlyDamaged() const {
    return outcome == JobOutcome::kIncomplete && !incomplete.empty() && incomplete == damaged;
  }
};

}  // namespace reelout
