// The parallel job as a front end sees it through its JobUi.

#include "engine/parallel_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "drive/image/image_drive.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kNtscEdition = 2210704;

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
  const fs::path image = dir / "disc.iso";
  mkdisc::DiscImage disc;
  ASSERT_TRUE(disc.Create(image, kNtscEdition, "FINAL_FANTASY_X"));
  const DiscEdition* edition = FindDiscEdition(kNtscEdition);
  ASSERT_TRUE(disc.WriteMovie(edition->startSectors[0], Movie(std::string(600, 'I'))));
  ASSERT_TRUE(disc.WriteMovie(edition->startSectors[1], Movie("PPIPPIPP")));
  ASSERT_TRUE(disc.Close());
  CImageDrive drive(image);
  RecordingUi ui;
  Engine engine(drive, ui);
  engine.SetMovieNames(movieNamesEnglish);
  engine.SetOutputDirectory(dir.Path());
  MovieSelection selection{};
  selection[0] = selection[1] = 1;
  {
    GatedDrive::Gate gate;
    ParallelJob pool(
        engine, ui,
        [&] { return std::make_unique<GatedDrive>(image, gate, edition->startSectors[1]); }, 2);
    ASSERT_EQ(engine.ExtractThread(&selection), 0);
  }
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

}  // namespace
}  // namespace reelout
