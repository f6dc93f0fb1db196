#include "engine/parallel_job.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>

#include "engine/status_text.h"
#include "engine/text_format.h"
#include "io/scratch_file.h"

namespace reelout {

struct ParallelJob::MovieRun {
  enum class State { kQueued, kRunning, kDone };
  struct Message {
    std::string text;
    MessageKind kind;
    long errPosition;       // how much of the diagnostics came before it
    std::string status[2];  // the status lines the movie had shown by then
  };

  ~MovieRun() { CloseCaptures(); }
  void CloseCaptures() {
    for (std::FILE** file : {&out, &err}) {
      if (*file) std::fclose(*file);
      *file = nullptr;
    }
  }

  State state = State::kQueued;
  bool begun = false;
  bool captured = false;  // a worker ran it, its messages and diagnostics wait in the captures
  int32_t result = 0;
  MovieOutcome outcome;
  int guessedFlag = 0;
  int endFlag = 0;
  bool abortAfter = false;  // the job stops after it: its stop was up, or the movie asked
  std::vector<Message> messages;
  std::string status[2];              // the status lines the movie showed last
  std::unique_ptr<MovieFiles> files;  // finished, under their temporary names until its turn
  VideoDiagnostics::Tally tally;      // the summary a failed write left for the next movie
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
  std::atomic<uint32_t> framesDone{0};
  std::atomic<uint32_t> frameTotal{0};
  std::atomic<uint64_t> bytesDone{0};
  std::atomic<uint64_t> byteTotal{0};
};

namespace {

// A worker's user interface: the messages of its movie are kept for the serial order, its
// progress counted for the whole job.
class CaptureUi : public JobUi {
 public:
  void ShowMessage(const std::string& text, MessageKind kind) override {
    std::fflush(run->err);
    run->messages.push_back({text, kind, std::ftell(run->err), {run->status[0], run->status[1]}});
  }
  void SetStatusLine(int line, const std::string& text) override {
    run->status[line == 1 ? 0 : 1] = text;
  }
  void ShowProgress(const JobProgress& progress) override {
    run->frameTotal.store(progress.frameTotal, std::memory_order_relaxed);
    run->framesDone.store(progress.framesDone, std::memory_order_relaxed);
    run->byteTotal.store(progress.byteTotal, std::memory_order_relaxed);
    run->bytesDone.store(progress.bytesDone, std::memory_order_relaxed);
  }
  void EnableStartButton() override {}

  ParallelJob::MovieRun* run = nullptr;
};

void CopyBytes(std::FILE* from, std::FILE* to, long count) {
  char buffer[4096];
  while (count > 0) {
    size_t got = std::fread(buffer, 1, std::min<size_t>(sizeof buffer, size_t(count)), from);
    if (got == 0) return;
    std::fwrite(buffer, 1, got, to);
    count -= static_cast<long>(got);
  }
}

// The movie's sectors, up to the next movie or the disc's end: the order of the queue.
uint64_t MovieSpan(const DiscEdition& edition, int index) {
  uint32_t start = edition.startSectors[index];
  uint32_t end = edition.sectorCount;
  for (uint32_t other : edition.startSectors) {
    if (other > start && other < end) end = other;
  }
  return end > start ? end - start : 0;
}

}  // namespace

struct ParallelJob::Worker {
  std::unique_ptr<CDiscDrive> drive;
  CaptureUi ui;
  std::unique_ptr<Engine> engine;
  std::thread thread;
};

ParallelJob::ParallelJob(Engine& engine, JobUi& ui, DriveOpener openDrive, int workers)
    : engine_(engine), ui_(ui), openDrive_(std::move(openDrive)), workerCount_(workers) {}

ParallelJob::~ParallelJob() = default;

MarkedOutcome ParallelJob::Run(const MovieSelection& selection) {
  const DiscEdition& edition = engine_.currentEdition;
  edition_ = &edition;
  movies_.clear();
  for (int i = 0; i < kMovieCount; ++i) {
    if (selection[i] == 1) movies_.push_back(i);
  }
  runs_.clear();
  for (size_t p = 0; p < movies_.size(); ++p) runs_.push_back(std::make_unique<MovieRun>());
  queue_.resize(movies_.size());
  std::iota(queue_.begin(), queue_.end(), size_t{0});
  std::stable_sort(queue_.begin(), queue_.end(), [&](size_t a, size_t b) {
    return MovieSpan(edition, movies_[a]) > MovieSpan(edition, movies_[b]);
  });
  nextInQueue_ = committed_ = 0;
  stopping_ = false;
  outcome_ = MarkedOutcome{};
  shownMovie_ = -1;
  carriedFlag_ = engine_.ActiveDcPrecisionFlag();
  StartWorkers();
  for (size_t p = 0; p < movies_.size(); ++p) {
    if (Commit(p)) continue;
    for (size_t q = p + 1; q < movies_.size(); ++q) outcome_.incomplete.push_back(movies_[q] + 1);
    break;
  }
  // Every movie was passed on, or the job stopped at one and stopped its workers with it.
  JoinWorkers();
  workers_.clear();  // their drives read this job's source; the next job's may differ
  engine_.SetActiveDcPrecisionFlag(carriedFlag_);
  runs_.clear();
  return outcome_;
}

void ParallelJob::StartWorkers() {
  workers_.clear();
  activeWorkers_ = 0;
  size_t count = std::min(static_cast<size_t>(std::max(workerCount_, 1)), movies_.size());
  for (size_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->drive = openDrive_();
    if (!worker->drive) break;
    worker->engine = std::make_unique<Engine>(*worker->drive, worker->ui);
    engine_.CopySettingsTo(*worker->engine);
    worker->engine->SetDeferredCommit(true);
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      worker->thread = std::thread([this, w = worker.get()] { WorkerLoop(*w); });
    } catch (const std::system_error&) {
      break;
    }
    ++activeWorkers_;
    workers_.push_back(std::move(worker));
  }
}

void ParallelJob::WorkerLoop(Worker& worker) {
  for (;;) {
    size_t position;
    int guess;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_ || nextInQueue_ >= queue_.size()) {
        --activeWorkers_;
        changed_.notify_all();
        return;
      }
      position = queue_[nextInQueue_++];
      runs_[position]->begun = true;
      runs_[position]->state = MovieRun::State::kRunning;
      guess = GuessIncomingFlag(position);
    }
    RunOnWorker(worker, position, guess);
    std::lock_guard<std::mutex> lock(mutex_);
    runs_[position]->state = MovieRun::State::kDone;
    changed_.notify_all();
  }
}

void ParallelJob::RunOnWorker(Worker& worker, size_t position, int guessedFlag) {
  MovieRun& run = *runs_[position];
  run.out = OpenScratchFile();
  run.err = OpenScratchFile();
  // Without a place for its diagnostics the movie waits for its turn in serial order.
  if (!run.out || !run.err) return run.CloseCaptures();
  worker.ui.run = &run;
  worker.engine->SetDiagnostics(run.out, run.err);
  worker.engine->SetActiveDcPrecisionFlag(guessedFlag);
  int index = movies_[position];
  run.guessedFlag = guessedFlag;
  run.result = worker.engine->ExtractMovie(index, edition_->startSectors[index]);
  run.outcome = worker.engine->LastMovieOutcome();
  run.files = worker.engine->TakeFinishedFiles();
  // Not the worker's next movie's to give: the serial order decides who gives it.
  run.tally = worker.engine->TakeDiagnosticsTally();
  run.endFlag = worker.engine->ActiveDcPrecisionFlag();
  run.abortAfter = run.outcome.stopsJob || engine_.Stop().Requested();
  run.captured = true;
}

// The value the serial order carries into the movie at position, as far as the movies done
// so far tell; a wrong guess costs a second run of a movie that reads it.
int ParallelJob::GuessIncomingFlag(size_t position) const {
  for (size_t q = position; q > committed_; --q) {
    const MovieRun& run = *runs_[q - 1];
    if (run.state == MovieRun::State::kDone && run.captured && run.outcome.setPrecision) {
      return run.endFlag;
    }
  }
  return carriedFlag_;
}

void ParallelJob::WaitForRun(size_t position) {
  std::unique_lock<std::mutex> lock(mutex_);
  MovieRun& run = *runs_[position];
  while (run.state != MovieRun::State::kDone) {
    // A movie no worker will take runs in its turn.
    if (run.state == MovieRun::State::kQueued && (stopping_ || activeWorkers_ == 0)) return;
    bool abort = !stopping_ && engine_.Stop().Requested();
    lock.unlock();
    if (abort) StopWorkers();
    ShowJobProgress();
    lock.lock();
    changed_.wait_for(lock, std::chrono::milliseconds(20));
  }
}

bool ParallelJob::Commit(size_t position) {
  WaitForRun(position);
  MovieRun& run = *runs_[position];
  bool inPlace;
  bool begun;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    inPlace =
        !run.captured || (run.outcome.readIncomingPrecision && run.guessedFlag != carriedFlag_);
    begun = run.begun;
  }
  // Told to stop before its turn, the serial run would not have begun it.
  bool stopped = !begun && engine_.Stop().Requested();
  if (stopped) {
    run.result = -1;
  } else if (inPlace) {
    RunInPlace(position);
  } else {
    Replay(run);
    // Only at its turn does a movie replace what stood under its files' final names.
    if (run.files && !engine_.CommitFiles(movies_[position], *run.files)) run.result = -1;
    if (run.result < 0) run.outcome.unreadSectors = 0;
    run.files.reset();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (run.outcome.setPrecision) carriedFlag_ = run.endFlag;
    if (run.result < 0 || run.outcome.lostData)
      outcome_.incomplete.push_back(movies_[position] + 1);
    if (run.result >= 0 && run.outcome.DamagedOnly())
      outcome_.damaged.push_back(movies_[position] + 1);
    outcome_.unreadSectors += run.outcome.unreadSectors;
    committed_ = position + 1;
  }
  if (run.result >= 0 && !run.abortAfter) return true;
  // The serial run ends here: the movies after this one are never begun.
  StopWorkers();
  JoinWorkers();
  RemoveBegunAfter(position);
  return false;
}

// The movie's turn has come: the front end's engine runs it with the value the serial order
// carried into it, its messages and diagnostics going straight to the user.
void ParallelJob::RunInPlace(size_t position) {
  MovieRun& run = *runs_[position];
  run.CloseCaptures();
  run.files.reset();
  int index = movies_[position];
  engine_.SetActiveDcPrecisionFlag(carriedFlag_);
  // Its progress is the serial run's, at its place in the job.
  engine_.SetJobPosition(static_cast<int>(position) + 1);
  int32_t result = engine_.ExtractMovie(index, edition_->startSectors[index]);
  std::lock_guard<std::mutex> lock(mutex_);
  run.result = result;
  run.outcome = engine_.LastMovieOutcome();
  run.endFlag = engine_.ActiveDcPrecisionFlag();
  run.abortAfter = run.outcome.stopsJob || engine_.Stop().Requested();
}

void ParallelJob::Replay(MovieRun& run) {
  // The summary the last movie left comes at the start of the next one that starts.
  if (run.outcome.started) engine_.GiveDiagnosticsSummary();
  for (std::FILE* file : {run.out, run.err}) {
    std::fflush(file);
    std::rewind(file);
  }
  long at = 0;
  for (const MovieRun::Message& message : run.messages) {
    CopyBytes(run.err, engine_.DiagnosticsErr(), message.errPosition - at);
    at = message.errPosition;
    std::fflush(engine_.DiagnosticsErr());
    ShowStatus(message.status);
    ui_.ShowMessage(message.text, message.kind);
  }
  ShowStatus(run.status);
  CopyBytes(run.err, engine_.DiagnosticsErr(), LONG_MAX);
  CopyBytes(run.out, engine_.DiagnosticsOut(), LONG_MAX);
  std::fflush(engine_.DiagnosticsErr());
  std::fflush(engine_.DiagnosticsOut());
  run.CloseCaptures();
  if (run.outcome.started) engine_.SetDiagnosticsTally(run.tally);
}

// A movie's messages come under the status lines it had shown by then, as in the serial run.
void ParallelJob::ShowStatus(const std::string (&status)[2]) {
  for (int line : {1, 2}) {
    if (!status[line - 1].empty()) ui_.SetStatusLine(line, status[line - 1]);
  }
  // The job's progress names the movie that runs next time it is shown.
  if (!status[0].empty()) shownMovie_ = -1;
}

void ParallelJob::StopWorkers() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = true;
  // The job ends here, by the user's stop or at a movie that stops it: the same stop reaches
  // every worker at its next record, and nothing runs on this job after it.
  engine_.Stop().Request();
}

void ParallelJob::JoinWorkers() {
  for (auto& worker : workers_) {
    if (worker->thread.joinable()) worker->thread.join();
  }
}

void ParallelJob::RemoveBegunAfter(size_t position) {
  // Their files never left their temporary names: what stands under the final names stays.
  for (size_t q = position + 1; q < movies_.size(); ++q) runs_[q]->files.reset();
}

void ParallelJob::ShowJobProgress() {
  JobProgress progress{.movieCount = static_cast<int>(movies_.size()), .moviesDone = 0};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    progress.position = static_cast<int>(committed_) + 1;
    for (size_t p = 0; p < runs_.size(); ++p) {
      const MovieRun& run = *runs_[p];
      if (!run.begun) continue;
      if (progress.movie == 0 && run.state == MovieRun::State::kRunning) {
        progress.movie = movies_[p] + 1;
      }
      const uint32_t done = run.framesDone.load(std::memory_order_relaxed);
      const uint32_t total = run.frameTotal.load(std::memory_order_relaxed);
      progress.framesDone += done;
      progress.frameTotal += total;
      progress.bytesDone += run.bytesDone.load(std::memory_order_relaxed);
      progress.byteTotal += run.byteTotal.load(std::memory_order_relaxed);
      // A movie passed on is done, also one that had no frames or ran again in place.
      progress.moviesDone += p < committed_ ? 1 : total ? static_cast<double>(done) / total : 0;
    }
  }
  if (progress.movie == 0) return;
  if (progress.movie != shownMovie_) {
    shownMovie_ = progress.movie;
    ui_.SetStatusLine(1, ExtractingText(progress.movie - 1, *engine_.currentMovieNames));
  }
  ui_.SetStatusLine(2, FramesText(progress.framesDone, progress.frameTotal));
  ui_.ShowProgress(progress);
}

}  // namespace reelout
