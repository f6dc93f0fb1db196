// reelout-cli: the movies of the game disc, from a drive or a disc image, into standard files.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/extraction.h"
#include "cli/failure_before_job.h"
#include "cli/listings.h"
#include "drive/disc_source.h"
#include "drive/image/image_drive.h"
#include "drive/platform_drive.h"
#include "engine/catalogue.h"
#include "engine/job_request.h"
#include "engine/job_thread.h"
#include "engine/movie_selection.h"
#include "engine/utf8_path.h"
#include "reelout_version.h"

namespace reelout::cli {
namespace {

// Plain text that nothing ties to the code: the option names, the defaults, the 53 movies and the
// exit statuses of exit_status.h must be kept in step by hand.
constexpr char kUsage[] =
    "Usage: reelout-cli [OPTIONS] MOVIES\n"
    "Copies the movies of the game disc into .m2v, .wav and .ac3 files.\n"
    "\n"
    "  -d, --disc SOURCE   a disc image file, or a CD/DVD device (Linux: /dev/sr0; Windows: E:)\n"
    "                      default: the first CD/DVD drive found\n"
    "  -o, --output DIR    write the files into DIR (default: the current directory)\n"
    "      --names ja|en   language of the movie names and file names (default: the locale)\n"
    "  -l, --list          print the 53 movies and exit; with --disc, each one's length and size\n"
    "      --info          check the disc, print its edition and exit\n"
    "      --drives        print the CD/DVD drives found and exit\n"
    "  -j, --jobs N        movies extracted at once from a disc image (default: the number of\n"
    "                      cores; always 1 for a drive)\n"
    "      --mkv           also write each movie as one Matroska file, NAME.mkv\n"
    "      --mkv-only      write NAME.mkv alone (the other files are only its parts)\n"
    "      --retries N     reads of a drive tried per run of sectors before they are given up\n"
    "                      (default: 3)\n"
    "      --eject         eject the disc from the drive when the job ends\n"
    "      --json          the job's events as JSON, one object a line, on standard output;\n"
    "                      --list, --info and --drives print JSON too\n"
    "  -q, --quiet         no progress display\n"
    "  -h, --help          this text;  --version  the version\n"
    "MOVIES: \"all\", or movie numbers and ranges separated by commas: 1,5,7-9\n"
    "\n"
    "Exit status: 0 every movie written to its end; 1 a disc check failed or a movie stopped\n"
    "early; 2 a usage error; 3 every movie written to its end, but sectors could not be read\n"
    "(the message names the frames they held); 130 after Ctrl+C.\n";

// The drive to read from: an image, a named device, or the first drive found; null with why.
std::unique_ptr<CDiscDrive> OpenDisc(const std::optional<std::string>& source,
                                     std::string& failure) {
  // Without a source, named is a mere default that no branch below looks at.
  const DiscSource named = source ? ClassifySource(Utf8Path(*source)) : DiscSource{};
  // Anything not classified as a device is taken for an image. This path returns no null and sets
  // no failure text; only the device paths below do.
  if (source && !named.IsDevice()) return std::make_unique<CImageDrive>(Utf8Path(*source));
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  if (source) {
    // A named device is never replaced by another: if it cannot be selected, the call fails
    // instead of going on to the first drive found.
    if (drive->SelectDevice(named.device)) return drive;
    failure = "Cannot open the CD/DVD device " + *source + ".";
    return nullptr;
  }
  if (SelectFirstDrive(*drive)) return drive;
  failure = "No CD/DVD drive found; name a disc image or a device with --disc.";
  return nullptr;
}

// The movies at once asked for; the job reads a drive one movie after another all the same.
int JobCount(const CommandLine& line) {
  return line.jobs ? *line.jobs : DefaultJobCount();
}

// A disc image has no tray, and a habit of --eject is no fault: only a drive that refuses is
// told of.
void EjectDisc(CDiscDrive& drive) {
  // OpenDisc returns images and drives alike as CDiscDrive, so the kind is asked for at run time;
  // a null cast ends the call without a word.
  if (!dynamic_cast<SelectableDrive*>(&drive)) return;
  if (!drive.Eject()) std::fprintf(stderr, "The disc could not be ejected.\n");
}

// Goes from the cheapest request to the dearest: help and version, the listings without a disc,
// the movie selection, the drive, and last the job. The order also settles which option wins when
// several are given: --help beats --version, --list beats --info, and --drives beats --list only
// when a disc is named.
int Run(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::string error = ParseCommandLine(arguments, line);
  if (!error.empty()) {
    // Told on standard error alone, even with --json, since after a failed parse line.json cannot
    // be relied on.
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
  // Must stay valid until the job has ended: the request keeps its address, and JsonUi a reference
  // to it.
  const MovieNames& names = line.names ? MovieNamesIn(*line.names == "ja") : UserMovieNames();
  // With --disc the listing waits until the drive is open, because lengths and sizes are read from
  // the disc.
  if (line.list && !line.disc) return PrintMovieList(names, line.json);
  if (line.drives) return PrintDrives(line.json);
  // A job is what remains without --info and --list, as --drives has returned by now. The flag
  // also decides whether a failure closes its JSON with an end object.
  const FailureContext context{.json = line.json, .job = !line.info && !line.list};
  std::optional<MovieSelection> selection;
  if (context.job) {
    // Parsed before the drive is opened, so a mistyped list is refused as a usage error without
    // touching the disc. An operand given with --info is not parsed at all.
    selection = ParseMovieSelection(line.movies);
    if (!selection) {
      return FailBeforeJob(context, "reelout-cli: not a list of movies (1 to 53): " + line.movies,
                           kExitUsage);
    }
  }
  std::string failure;
  std::unique_ptr<CDiscDrive> drive = OpenDisc(line.disc, failure);
  if (!drive) return FailBeforeJob(context, failure, kExitFailed);
  if (line.list) return PrintDiscContents(*drive, names, line.json);
  if (line.info) return PrintDiscInfo(*drive, line.json);
  // Only an explicit --retries reaches the drive; without it the drive keeps its own setting. The
  // listings have returned above, so the option affects jobs alone.
  if (line.retries) drive->SetReadAttempts(*line.retries);
  // The selection holds a value here: it stays empty only for --list and --info, and both have
  // returned.
  const JobRequest request{.selection = *selection,
                           .outputDirectory = Utf8Path(line.output),
                           .names = &names,
                           .jobs = JobCount(line),
                           .files = FilesOf(line)};
  const int status = Extract(*drive, request, {.quiet = line.quiet, .json = line.json});
  // Reached whatever the job's end, even after a failure or Ctrl+C. The status is settled already,
  // so a drive that refuses to eject does not change it.
  if (line.eject) EjectDisc(*drive);
  return status;
}

}  // namespace
}  // namespace reelout::cli

int main(int argc, char** argv) {
  return reelout::cli::Run(reelout::cli::Utf8Arguments(argc, argv));
}
