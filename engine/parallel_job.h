#pragma once
// Movies of a disc image in parallel: a pool of workers, each with an engine and a drive of its
// own, takes the marked movies largest first. What the user sees is the serial run: each movie's
// messages and diagnostics are passed on in movie order once the movies before it are done, a
// movie that read the DC precision carried into it runs again when its worker guessed wrong, and
// a movie that stops the job removes the files of every later movie a worker had begun, which
// the serial run would never have begun.

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "drive/disc_drive.h"
#include "engine/engine.h"
#include "engine/job_ui.h"

namespace reelout {

class ParallelJob {
 public:
  using DriveOpener = std::function<std::unique_ptr<CDiscDrive>()>;

  // engine is the front end's, its job begun (BeginJob): the pool runs on it what must run in
  // serial order, gives each worker's engine its settings, passes the workers' diagnostics on
  // to its streams, and leaves in it the DC precision of the job's last movie. openDrive gives
  // each worker a drive of its own over the same image.
  ParallelJob(Engine& engine, JobUi& ui, DriveOpener openDrive, int workers);
  ~ParallelJob();
  ParallelJob(const ParallelJob&) = delete;
  ParallelJob& operator=(const ParallelJob&) = delete;

  // Extracts the marked movies of the engine's edition, in place of Engine::ExtractMarked.
  MarkedOutcome Run(const MovieSelection& selection);

  struct MovieRun;
  struct Worker;

 private:
  void StartWorkers();
  void WorkerLoop(Worker& worker);
  void RunOnWorker(Worker& worker, size_t position, int guessedFlag);
  int GuessIncomingFlag(size_t position) const;
  // Runs the movie at position on the front end's engine, in serial order.
  void RunInPlace(size_t position);
  void Replay(MovieRun& run);
  void ShowStatus(const std::string (&status)[2]);
  // Passes the movie at position on as the serial run would; false when the job stops there.
  bool Commit(size_t position);
  void WaitForRun(size_t position);
  void StopWorkers();
  void JoinWorkers();
  void RemoveBegunAfter(size_t position);
  void ShowJobProgress();

  Engine& engine_;
  JobUi& ui_;
  DriveOpener openDrive_;
  int workerCount_;

  // The job's state, guarded by mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  const DiscEdition* edition_ = nullptr;
  std::vector<int> movies_;    // the marked movies in serial order
  std::vector<size_t> queue_;  // their positions, largest movie first
  size_t nextInQueue_ = 0;
  size_t committed_ = 0;  // the positions passed on so far
  int activeWorkers_ = 0;
  bool stopping_ = false;
  MarkedOutcome outcome_;  // what the movies passed on so far came to
  std::vector<std::unique_ptr<MovieRun>> runs_;
  std::vector<std::unique_ptr<Worker>> workers_;
  int carriedFlag_ = 0;  // the DC precision after the movies committed so far
  int shownMovie_ = -1;
};

}  // namespace reelout
