// Reading beside the rewriting: one long movie extracted from a disc image through a drive that
// delivers at most a given rate, as a 16x DVD drive does, with the reader thread and without.
// Reports the wall time of each extraction against the time the drive needs to read the
// movie's sectors alone, the fastest of three runs each.
//
// Usage: drive_read_bench IMAGE MOVIE MB_PER_S   (0: as fast as the image gives)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "drive/image/image_drive.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/movie_stream.h"

namespace reelout {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// An image that reads no faster than `bytesPerSecond`: every read takes at least its bytes'
// share of a second, counted from when it was asked for or the last read ended.
class ThrottledDrive : public CImageDrive {
 public:
  ThrottledDrive(const std::filesystem::path& image, double bytesPerSecond)
      : CImageDrive(image), bytesPerSecond_(bytesPerSecond) {}

  const uint8_t* ReadSector(uint32_t lba) override {
    return Throttle(CImageDrive::ReadSector(lba), 1);
  }
  const uint8_t* Read32Sectors(uint32_t lba) override {
    return Throttle(CImageDrive::Read32Sectors(lba), kMaxSectorsPerRead);
  }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    return Throttle(CImageDrive::ReadSectors(lba, count), count & 0xFF);
  }

 private:
  const uint8_t* Throttle(const uint8_t* data, uint32_t sectors) {
    if (bytesPerSecond_ <= 0) return data;
    Clock::time_point now = Clock::now();
    if (due_ < now) due_ = now;
    due_ += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(sectors * double{kSectorSize} / bytesPerSecond_));
    std::this_thread::sleep_until(due_);
    return data;
  }

  double bytesPerSecond_;
  Clock::time_point due_{};
};

class QuietUi : public JobUi {
 public:
  void ShowMessage(const std::string& text, MessageKind) override {
    if (text != "Done!") std::fprintf(stderr, "%s\n", text.c_str());
  }
  void SetStatusLine(int, const std::string&) override {}
  void ShowProgress(const JobProgress&) override {}
  void EnableStartButton() override {}
};

// The movie's index and the blocks its records take, read and dropped.
double PureReadSeconds(CDiscDrive& drive, uint32_t startSector, uint32_t discSectors) {
  Clock::time_point start = Clock::now();
  MovieStream stream;
  stream.StartMovie(drive, startSector, discSectors);
  FrameIndex index;
  stream.ReadFrameIndex(index);
  uint64_t bytes = 0;
  for (uint32_t size : index) bytes += size;
  uint32_t sector = stream.currentSector;
  for (uint64_t block = 0; bytes && block <= bytes / kReadAheadBytes; ++block) {
    drive.Read32Sectors(sector);
    sector += kReadAheadSectors;
  }
  return SecondsSince(start);
}

double ExtractionSeconds(CDiscDrive& drive, int movie, bool readAhead,
                         const std::filesystem::path& output) {
  QuietUi ui;
  Engine engine(drive, ui);
  engine.SetOutputDirectory(output);
  engine.SetMovieNames(movieNamesEnglish);
  engine.SetReadAhead(readAhead);
  MovieSelection selection{};
  selection[movie - 1] = 1;
  Clock::time_point start = Clock::now();
  engine.ExtractThread(&selection);
  return SecondsSince(start);
}

int Run(const std::filesystem::path& image, int movie, double megabytesPerSecond) {
  ThrottledDrive drive(image, megabytesPerSecond * 1e6);
  if (!drive.IsReady()) {
    std::fprintf(stderr, "cannot open %s\n", image.string().c_str());
    return 1;
  }
  const DiscEdition* edition = FindDiscEdition(drive.GetCapacity());
  if (!edition) {
    std::fprintf(stderr, "%s is no known edition\n", image.string().c_str());
    return 1;
  }
  std::filesystem::path output = std::filesystem::temp_directory_path() /
                                 ("reelout_drive_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(output);
  uint32_t startSector = edition->startSectors[movie - 1];
  // The fastest of a few runs: a shared machine only ever adds time.
  double read = 1e9, before = 1e9, after = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    read = std::min(read, PureReadSeconds(drive, startSector, edition->sectorCount));
    before = std::min(before, ExtractionSeconds(drive, movie, false, output));
    after = std::min(after, ExtractionSeconds(drive, movie, true, output));
  }
  std::filesystem::remove_all(output);
  std::printf("drive: %s\n", megabytesPerSecond > 0
                                 ? (std::to_string(megabytesPerSecond) + " MB/s").c_str()
                                 : "as fast as the image reads");
  std::printf("pure read of the movie's sectors:     %8.3f s\n", read);
  std::printf("extraction, reading and rewriting take turns: %8.3f s  ratio %.3f\n", before,
              before / read);
  std::printf("extraction, reader thread beside it:          %8.3f s  ratio %.3f\n", after,
              after / read);
  return 0;
}

}  // namespace
}  // namespace reelout

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s IMAGE MOVIE MB_PER_S\n", argv[0]);
    return 2;
  }
  return reelout::Run(argv[1], std::atoi(argv[2]), std::atof(argv[3]));
}
