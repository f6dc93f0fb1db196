// The parallel job as a front end sees it through its JobUi and the diagnostics streams.

#include "engine/parallel_job.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "drive/image/image_drive.h"
#include "engine/job_thread.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kNtscEdition = 2210704;
const DiscEdition* const edition = FindDiscEdition(kNtscEdition);

// An image in dir holding the movies given by number (from 1).
fs::path Master(const TempDir& dir, const std::map<int, mkdisc::Records>& movies) {
  const fs::path image = dir / "disc.iso";
  mkdisc::DiscImage disc;
  EXPECT_TRUE(disc.Create(image, kNtscEdition, "FINAL_FANTASY_X"));
  for (const auto& [number, records] : movies) {
    EXPECT_TRUE(disc.WriteMovie(edition->startSectors[number - 1], records));
  }
  EXPECT_TRUE(disc.Close());
  return image;
}

// One-macroblock records with a block of sound each, the intra ones of 10-bit DC precision.
mkdisc::Records Movie(const std::string& kinds) {
  mkdisc::Records records;
  for (char kind : kinds) {
    mkdisc::RecordFields fields;
    fields.isPredicted = kind == 'P';
    fields.widthMb = 1;
    fields.heightMb = 1;
    fields.dcPrecisionFlag = 1;
    records.push_back(mkdisc::BuildFrameRecord(
        fields, fields.isPredicted ? PredictedPicture1x1() : IntraPicture1x1(),
        DeltaChunkOneBlock()));
  }
  return records;
}

// A job of engine run as a front end runs it, `workers` movies at once (1: one after another),
// each worker's drive from open when given.
JobResult RunJob(Engine& engine, JobUi& ui, const MovieSelection& selection, int workers,
                 ParallelJob::DriveOpener open = {}) {
  JobThread job(engine, ui);
  job.SetDriveOpener(std::move(open));
  EXPECT_TRUE(job.Start({selection, engine.OutputDirectory(), nullptr, workers}));
  job.Join();
  return job.Result();
}

// An image drive whose reads wait until one of sector `second` has come, so that the movie
// that starts there begins before the one before it, read ahead into it, can end.
class GatedDrive : public CImageDrive {
 public:
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  GatedDrive(const fs::path& image, Gate& gate, uint32_t second)
      : CImageDrive(image), gate_(gate), second_(second) {}

  const uint8_t* ReadSector(uint32_t lba) override {
    Pass(lba);
    return CImageDrive::ReadSector(lba);
  }
  const uint8_t* Read32Sectors(uint32_t lba) override {
    Pass(lba);
    return CImageDrive::Read32Sectors(lba);
  }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    Pass(lba);
    return CImageDrive::ReadSectors(lba, count);
  }

 private:
  void Pass(uint32_t lba) {
    std::unique_lock<std::mutex> lock(gate_.mutex);
    if (lba == second_) {
      gate_.open = true;
      gate_.opened.notify_all();
    }
    gate_.opened.wait_for(lock, std::chrono::seconds(10), [&] { return gate_.open; });
  }

  Gate& gate_;
  uint32_t second_;
};

// Movie 02 opens with a predicted record: begun at once beside movie 01, it is run again in
// place at its turn with the 10-bit precision movie 01 leaves. While it runs, the progress the
// front end sees is that of the job, at the movie's place in it.
TEST(ParallelJob, AMovieRunAgainInPlaceShowsItsPlaceInTheJob) {
  TempDir dir;
  const fs::path image = Master(dir, {{1, Movie(std::string(600, 'I'))}, {2, Movie("PPIPPIPP")}});
  CImageDrive drive(image);
  RecordingUi ui;
  Engine engine(drive, ui);
  engine.SetMovieNames(movieNamesEnglish);
  engine.SetOutputDirectory(dir.Path());
  MovieSelection selection{};
  selection[0] = selection[1] = 1;
  GatedDrive::Gate gate;
  RunJob(engine, ui, selection, 2,
         [&] { return std::make_unique<GatedDrive>(image, gate, edition->startSectors[1]); });
  ASSERT_EQ(ui.messages.back().text, "Done!");
  int inPlace = 0;
  for (const JobProgress& progress : ui.progress) {
    if (progress.movie != 2 || progress.moviesDone >= 0) continue;
    ++inPlace;
    EXPECT_EQ(progress.position, 2);
    EXPECT_EQ(progress.movieCount, 2);
    if (progress.framesDone > 0) {
      EXPECT_GT(JobShareDone(progress), 0.5);
    }
  }
  EXPECT_GT(inPlace, 0) << "movie 02 did not run again in place";
}

// A one-macroblock predicted picture whose second increment is no valid code: each one reports
// the same faults.
std::vector<uint8_t> DamagedPredictedPicture1x1() {
  return Bits("010 00000001111 1 1111 0011");
}

struct JobsSeen {
  std::vector<std::string> messages;
  std::string out;
  std::string err;
};

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Two jobs of one engine, with a pool of that many workers (1: none): movies 01 and 02, then
// movie 01 again.
JobsSeen TwoJobs(const fs::path& image, const fs::path& folder, int workers) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  CImageDrive drive(image);
  RecordingUi ui;
  Engine engine(drive, ui);
  engine.SetMovieNames(movieNamesEnglish);
  engine.SetOutputDirectory(folder);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // Set on the engine alone: the workers' diagnostics reach them in serial order.
  engine.SetDiagnostics(out, err);
  MovieSelection both{};
  both[0] = both[1] = 1;
  MovieSelection first{};
  first[0] = 1;
  RunJob(engine, ui, both, workers);
  RunJob(engine, ui, first, workers);
  JobsSeen seen{{}, Contents(out), Contents(err)};
  for (const ShownMessage& message : ui.messages) seen.messages.push_back(message.text);
  return seen;
}

// Movie 02 stops at a failed write of its sound, past its twentieth report of each fault: the
// summary of them is left for the next movie the engine starts, in the next job. A worker's
// engine that ran movie 02 hands it back in serial order.
TEST(ParallelJob, TheSummaryAFailedWriteLeavesComesWithTheNextJobsFirstMovie) {
  TempDir dir;
  mkdisc::Records damaged;
  for (int k = 0; k < 100; ++k) {
    mkdisc::RecordFields fields;
    fields.isPredicted = k > 0;
    fields.widthMb = fields.heightMb = 1;
    damaged.push_back(mkdisc::BuildFrameRecord(
        fields, k > 0 ? DamagedPredictedPicture1x1() : IntraPicture1x1(), DeltaChunkOneBlock()));
  }
  const fs::path image = Master(dir, {{1, TinyMovie(5)}, {2, damaged}});
  // Files grow no larger than 32 KiB: movie 02's sound fails at its first write.
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit old = limit;
  limit.rlim_cur = 32 << 10;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const JobsSeen serial = TwoJobs(image, dir / "out", 1);
  const JobsSeen parallel = TwoJobs(image, dir / "out", 2);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_GE(serial.messages.size(), 3u);
  EXPECT_EQ(serial.messages[0].rfind("Movie 02 stopped: could not write", 0), 0u);
  EXPECT_TRUE(serial.err.ends_with(" more like this in movie 02\n")) << serial.err;
  EXPECT_EQ(parallel.messages, serial.messages);
  EXPECT_EQ(parallel.out, serial.out);
  EXPECT_EQ(parallel.err, serial.err);
}

// An intra record, then predicted ones whose macroblock is preceded by the game's stuffing
// (an escape and increment 2), which the rewriter reports on its output stream.
std::vector<uint8_t> StuffedPredictedPicture1x1() {
  return Bits("010 00000001000 011 1 1111 0011");
}

mkdisc::Records StuffedMovie(int predicted) {
  mkdisc::Records records;
  for (int k = 0; k <= predicted; ++k) {
    mkdisc::RecordFields fields;
    fields.isPredicted = k > 0;
    fields.widthMb = fields.heightMb = 1;
    records.push_back(mkdisc::BuildFrameRecord(
        fields, k > 0 ? StuffedPredictedPicture1x1() : IntraPicture1x1(), DeltaChunkOneBlock()));
  }
  return records;
}

// The diagnostics of movies run by workers reach the streams set on the front end's engine,
// and only them, in serial order: the pool keeps no streams of its own.
TEST(ParallelJob, DiagnosticsOfWorkersMoviesReachTheEnginesStreams) {
  TempDir dir;
  const fs::path image =
      Master(dir, {{1, TinyMovie(30)}, {2, StuffedMovie(25)}, {3, StuffedMovie(3)}});
  MovieSelection selection{};
  selection[0] = selection[1] = selection[2] = 1;
  JobsSeen seen[2];
  for (int workers : {1, 3}) {
    CImageDrive drive(image);
    RecordingUi ui;
    Engine engine(drive, ui);
    engine.SetMovieNames(movieNamesEnglish);
    engine.SetOutputDirectory(dir.Path());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    engine.SetDiagnostics(out, err);
    RunJob(engine, ui, selection, workers);
    JobsSeen& job = seen[workers > 1];
    job.out = Contents(out);
    job.err = Contents(err);
    for (const ShownMessage& message : ui.messages) job.messages.push_back(message.text);
  }
  EXPECT_NE(seen[0].out.find("MAI == 0x23 in B-frame"), std::string::npos) << seen[0].out;
  EXPECT_NE(seen[0].out.find("more like this in movie 02"), std::string::npos) << seen[0].out;
  EXPECT_EQ(seen[1].messages, seen[0].messages);
  EXPECT_EQ(seen[1].out, seen[0].out);
  EXPECT_EQ(seen[1].err, seen[0].err);
}

// An image drive that cannot read one sector: it counts it as lost, as a drive does.
class LosingDrive : public CImageDrive {
 public:
  LosingDrive(const fs::path& image, uint32_t lost) : CImageDrive(image), lost_(lost) {}

  const uint8_t* ReadSector(uint32_t lba) override { return ReadSectors(lba, 1); }
  const uint8_t* Read32Sectors(uint32_t lba) override { return ReadSectors(lba, 32); }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    if (lost_ >= lba && lost_ - lba < count) CountUnread(lost_, 1);
    return CImageDrive::ReadSectors(lba, count);
  }

 private:
  uint32_t lost_;
};

// A worker's movie with a sector it could not read says so after its files have their names,
// at its turn, as in the serial run.
TEST(ParallelJob, UnreadSectorsAreToldAtTheMoviesTurn) {
  TempDir dir;
  const fs::path image = Master(dir, {{1, TinyMovie(40)}, {2, TinyMovie(40)}, {3, TinyMovie(40)}});
  const uint32_t lost = edition->startSectors[1] + 5;
  std::vector<std::string> seen[2];
  for (int workers : {1, 3}) {
    LosingDrive drive(image, lost);
    RecordingUi ui;
    Engine engine(drive, ui);
    engine.SetMovieNames(movieNamesEnglish);
    engine.SetOutputDirectory(dir.Path());
    MovieSelection selection{};
    selection[0] = selection[1] = selection[2] = 1;
    const JobResult result = RunJob(engine, ui, selection, workers,
                                    [&] { return std::make_unique<LosingDrive>(image, lost); });
    EXPECT_EQ(result.unreadSectors, 1u);
    EXPECT_EQ(result.incomplete, std::vector<int>{2});
    EXPECT_EQ(result.damaged, std::vector<int>{2});
    EXPECT_TRUE(result.OnlyDamaged());
    EXPECT_EQ(result.outcome, JobOutcome::kIncomplete);
    for (const ShownMessage& message : ui.messages) seen[workers > 1].push_back(message.text);
  }
  EXPECT_EQ(seen[0],
            (std::vector<std::string>{
                "Movie 02: 1 sector could not be read from the disc (LBA " + std::to_string(lost) +
                    "); frames 15\u201319 (0:00.4\u20130:00.6) may be damaged.",
                "Incomplete: 02."}));
  EXPECT_EQ(seen[1], seen[0]);
}

// An output failure injected through the front end's engine reaches the worker's engine that
// runs the movie: whichever operation fails, the job says what the serial run says.
TEST(ParallelJob, AnOutputFailureInAWorkersMovieIsReportedAsInTheSerialRun) {
  TempDir dir;
  const fs::path image = Master(dir, {{1, TinyMovie(6)}});
  MovieSelection selection{};
  selection[0] = 1;
  uint64_t operations = 0;
  for (uint64_t k = 1; operations == 0 || k <= operations; ++k) {
    SCOPED_TRACE("operation " + std::to_string(k));
    std::vector<std::string> seen[2];
    for (int workers : {1, 2}) {
      fs::remove_all(dir / "out");
      fs::create_directories(dir / "out");
      CImageDrive drive(image);
      RecordingUi ui;
      Engine engine(drive, ui);
      engine.SetMovieNames(movieNamesEnglish);
      engine.SetOutputDirectory(dir / "out");
      OutputFaults faults;
      faults.failAt = k;
      FileSystemSink sink;
      sink.SetFaults(&faults);
      engine.SetOutputSink(&sink);
      const JobResult result = RunJob(engine, ui, selection, workers);
      if (operations == 0) operations = faults.operations;
      EXPECT_EQ(result.incomplete, std::vector<int>{1});
      for (const ShownMessage& message : ui.messages) seen[workers > 1].push_back(message.text);
    }
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_NE(seen[0][0].find("could not write"), std::string::npos) << seen[0][0];
    EXPECT_EQ(seen[1], seen[0]);
  }
  EXPECT_GE(operations, 6u);
}

}  // namespace
}  // namespace reelout
