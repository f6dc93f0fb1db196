// reelout-cli: the movies of the game disc, from a drive or a disc image, into standard files.

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_line.h"
#include "cli/terminal_ui.h"
#include "drive/image/image_drive.h"
#include "drive/platform_drive.h"
#include "engine/catalogue.h"
#include "engine/disc_check.h"
#include "engine/engine.h"
#include "engine/job_thread.h"
#include "engine/movie_selection.h"
#include "engine/parallel_job.h"
#include "reelout_version.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace reelout::cli {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

constexpr char kUsage[] =
    "Usage: reelout-cli [OPTIONS] MOVIES\n"
    "Copies the movies of the game disc into .m2v, .wav and .ac3 files.\n"
    "\n"
    "  -d, --disc SOURCE   a disc image file, or a CD/DVD device (Linux: /dev/sr0; Windows: E:)\n"
    "                      default: the first CD/DVD drive found\n"
    "  -o, --output DIR    write the files into DIR (default: the current directory)\n"
    "      --names ja|en   language of the movie names and file names (default: the locale)\n"
    "  -l, --list          print the 53 movies and exit\n"
    "      --info          check the disc, print its edition and exit\n"
    "      --drives        print the CD/DVD drives found and exit\n"
    "  -j, --jobs N        movies extracted at once from a disc image (default: the number of\n"
    "                      cores; always 1 for a drive)\n"
    "  -q, --quiet         no progress display\n"
    "  -h, --help          this text;  --version  the version\n"
    "MOVIES: \"all\", or movie numbers and ranges separated by commas: 1,5,7-9\n";

// The drive currently in use, for the Ctrl+C handler.
CDiscDrive* interruptibleDrive = nullptr;
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
  // A lock-free atomic store: safe in a signal handler.
  if (interruptibleDrive) interruptibleDrive->RequestAbort();
}

bool IsDevicePath(const std::string& source) {
#ifdef _WIN32
  return source.size() == 2 && std::isalpha(static_cast<unsigned char>(source[0])) &&
         source[1] == ':';
#else
  return source.rfind("/dev/", 0) == 0;
#endif
}

std::filesystem::path Utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The drive to read from: an image, a named device, or the first drive found.
std::unique_ptr<CDiscDrive> OpenDisc(const std::optional<std::string>& source) {
  if (source && !IsDevicePath(*source)) return std::make_unique<CImageDrive>(Utf8Path(*source));
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  if (source) {
    if (drive->SelectDevice(*source)) return drive;
    std::fprintf(stderr, "Cannot open the CD/DVD device %s.\n", source->c_str());
    return nullptr;
  }
  if (SelectFirstDrive(*drive)) return drive;
  std::fprintf(stderr, "No CD/DVD drive found; name a disc image or a device with --disc.\n");
  return nullptr;
}

int PrintMovieList(const MovieNames& names) {
  for (int i = 0; i < kMovieCount; ++i) std::printf("%02d : %s\n", i + 1, MovieName(names, i));
  return kExitOk;
}

int PrintDrives() {
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  for (const std::string& row : drive->ListDrives().rows) std::printf("%s\n", row.c_str());
  return kExitOk;
}

// The job's three checks without the job.
int PrintDiscInfo(CDiscDrive& drive) {
  DiscCheck check = CheckDisc(drive);
  if (check.ready) std::printf("Volume identifier: %s\n", check.volumeId);
  if (check.sectors) std::printf("Sectors: %u\n", check.sectors);
  if (check.failure) {
    std::fprintf(stderr, "%s\n", check.failure);
    return kExitFailed;
  }
  const DiscEdition& edition = *check.edition;
  std::printf("Edition: %u sectors, %s, %s\n", edition.sectorCount,
              edition.isPal ? "PAL (25 frames/s)" : "NTSC (29.97 frames/s)",
              edition.hasAc3 ? "AC-3 audio" : "no AC-3 audio");
  return kExitOk;
}

// The workers for a job: one for a drive, where parallel reading only adds seeks.
int JobCount(const CommandLine& line) {
  if (!line.disc || IsDevicePath(*line.disc)) return 1;
  if (line.jobs) return *line.jobs;
  return DefaultJobCount();
}

int Extract(CDiscDrive& drive, const MovieSelection& selection, const MovieNames& names,
            const std::filesystem::path& output, bool quiet, int jobs) {
  std::error_code error;
  std::filesystem::create_directories(output, error);
  if (error || !std::filesystem::is_directory(output, error)) {
    std::fprintf(stderr, "Cannot create the output folder %s.\n",
                 reinterpret_cast<const char*>(output.u8string().c_str()));
    return kExitFailed;
  }
  TerminalUi ui(stderr, !quiet && isatty(fileno(stderr)));
  Engine engine(drive, ui);
  engine.SetMovieNames(names);
  engine.SetOutputDirectory(output);
  std::unique_ptr<ParallelJob> pool;
  if (jobs > 1) {
    std::filesystem::path image = static_cast<CImageDrive&>(drive).ImagePath();
    pool = std::make_unique<ParallelJob>(
        engine, ui, [image] { return std::make_unique<CImageDrive>(image); }, jobs);
  }
  interruptibleDrive = &drive;
  std::signal(SIGINT, OnInterrupt);
  int32_t result = engine.ExtractThread(&selection);
  std::signal(SIGINT, SIG_DFL);
  interruptibleDrive = nullptr;
  ui.EndProgress();
  if (interrupted) return kExitInterrupted;
  return result < 0 || !engine.LastJobComplete() ? kExitFailed : kExitOk;
}

int Run(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::string error = ParseCommandLine(arguments, line);
  if (!error.empty()) {
    std::fprintf(stderr, "reelout-cli: %s\nTry 'reelout-cli --help'.\n", error.c_str());
    return kExitUsage;
  }
  if (line.help) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (line.version) {
    std::printf("reelout-cli %s\n", kVersion);
    return kExitOk;
  }
  const MovieNames& names = line.names ? MovieNamesIn(*line.names == "ja") : UserMovieNames();
  if (line.list) return PrintMovieList(names);
  if (line.drives) return PrintDrives();
  std::optional<MovieSelection> selection;
  if (!line.info) {
    selection = ParseMovieSelection(line.movies);
    if (!selection) {
      std::fprintf(stderr, "reelout-cli: not a list of movies (1 to 53): %s\n",
                   line.movies.c_str());
      return kExitUsage;
    }
  }
  std::unique_ptr<CDiscDrive> drive = OpenDisc(line.disc);
  if (!drive) return kExitFailed;
  if (line.info) return PrintDiscInfo(*drive);
  return Extract(*drive, *selection, names, Utf8Path(line.output), line.quiet, JobCount(line));
}

}  // namespace
}  // namespace reelout::cli

int main(int argc, char** argv) {
  return reelout::cli::Run(reelout::cli::Utf8Arguments(argc, argv));
}
