#pragma once
// What the extraction job needs of a user interface. Called from the worker thread; every
// implementation hands the work to its own user-interface thread.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/job_request.h"

namespace reelout {

enum class MessageKind { kError, kPlain };

// Where the job stands, told beside the texts of the status lines so that a front end never
// has to read numbers back out of them.
struct JobProgress {
  int movie = 0;            // the movie's number, 1 ... 53
  int position = 0;         // its place among the job's marked movies, from 1
  int movieCount = 0;       // the marked movies of the job
  uint32_t framesDone = 0;  // frame records begun, 0 when the movie starts
  uint32_t frameTotal = 0;  // the movie's frame records
  uint64_t bytesDone = 0;   // the bytes of the frame records begun
  uint64_t byteTotal = 0;   // the bytes of all the movie's frame records
  // Where movies run at once, framesDone, frameTotal and the bytes are those of every movie
  // begun, and
  // this is how many of the job's movies are done, each begun one counted by its share of
  // frames done. Below 0 when the movies run one after another.
  double moviesDone = -1;
};

// The share of the whole job done, 0 to 1, each marked movie counting alike: the frame totals
// of the movies not yet begun are not known.
inline double JobShareDone(const JobProgress& progress) {
  if (progress.movieCount <= 0) return 0;
  double done = progress.moviesDone;
  if (done < 0) {
    if (progress.position < 1 || progress.frameTotal == 0) return 0;
    done = progress.position - 1 + static_cast<double>(progress.framesDone) / progress.frameTotal;
  }
  return std::clamp(done / progress.movieCount, 0.0, 1.0);
}

// A file a movie left under its final name.
struct WrittenFile {
  std::filesystem::path path;
  uint64_t bytes = 0;
};

class JobUi {
 public:
  virtual ~JobUi() = default;
  // A modal message; returns only when the user has closed it.
  virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
  // line is 1 or 2.
  virtual void SetStatusLine(int line, const std::string& text) = 0;
  // Once when a movie's frames are known and once per frame record, with its status line.
  virtual void ShowProgress(const JobProgress& progress) = 0;
  virtual void EnableStartButton() = 0;
  // A movie's files took their final names (also those of a movie stopped early: what it
  // wrote), after what was said of them; movie 1 ... 53. By default nothing is shown.
  virtual void ShowFiles(int /*movie*/, const std::vector<WrittenFile>& /*files*/) {}
  // The end of a job whose disc passed its checks, after EnableStartButton: by default its
  // last message, as any other.
  virtual void ShowResult(const JobResult& result) {
    ShowMessage(result.text, MessageKind::kPlain);
  }
};

}  // namespace reelout
