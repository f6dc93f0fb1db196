/*
 * Prints the answers to the options that run no job, as text or as one JSON object a line.
 * PrintDiscContents and PrintDiscInfo check the disc first and use its edition only when the check
 * reports no failure, while PrintMovieList needs no disc and PrintDrives just asks the platform's
 * drive for its rows. Each of these returns the program's exit status; the data goes to standard
 * output, the failure texts to standard error.
 */
#include "cli/listings.h"

#include <cstdio>
#include <memory>
#include <string>

#include "cli/exit_status.h"
#include "cli/failure_before_job.h"
#include "cli/json_line.h"
#include "cli/json_ui.h"
#include "drive/drive_entry.h"
#include "drive/platform_drive.h"
#include "engine/disc_check.h"
#include "engine/disc_contents.h"
#include "engine/movie_time.h"
#include "engine/text_format.h"

namespace reelout::cli {

namespace {

// "3:07  245.1 MB" (a megabyte of 10^6 bytes), or why there is nothing to tell.
std::string ContentsText(const MovieContents& movie) {
  // Asked before the frame count, so a movie with a damaged index is never listed as one without
  // frames.
  if (movie.index != IndexStatus::kComplete) return "(its frame index is damaged)";
  if (movie.HasNoFrames()) return "(no frames)";
  // Bytes are divided by 10^6: 245100000 bytes print as 245.1 MB.
  return LengthText(movie.seconds) + Format("  %.1f MB", static_cast<double>(movie.bytes) / 1e6);
}

// The line is returned still open, so PrintMovieList can write it as it is and PrintContentsJson
// can add to it. index counts from 0, the member "movie" from 1.
JsonLine MovieLine(const MovieNames& names, int index) {
  JsonLine line("movie");
  line.Add("movie", index + 1).Add("name", MovieName(names, index));
  return line;
}

void PrintContentsJson(const MovieNames& names, const DiscContents& contents) {
  for (int i = 0; i < kMovieCount; ++i) {
    const MovieContents& movie = contents.movies[i];
    JsonLine line = MovieLine(names, i);
    // A movie with a damaged index is listed all the same, with its figures as they stand; a
    // script should look at this member before it uses them.
    line.Add("indexDamaged", movie.index != IndexStatus::kComplete)
        .Add("frames", movie.frames)
        .Add("bytes", movie.bytes)
        .Add("seconds", movie.seconds)
        .WriteTo(stdout);
  }
}

}  // namespace

int PrintMovieList(const MovieNames& names, bool json) {
  for (int i = 0; i < kMovieCount; ++i) {
    if (json) {
      MovieLine(names, i).WriteTo(stdout);
    } else {
      std::printf("%02d : %s\n", i + 1, MovieName(names, i));
    }
  }
  return kExitOk;
}

int PrintDiscContents(CDiscDrive& drive, const MovieNames& names, bool json) {
  const DiscCheck check = CheckDisc(drive);
  // The context leaves job false, so the JSON gets the message without an end object. Past this
  // return the edition is dereferenced without another test.
  if (check.failure) return FailBeforeJob({.json = json}, check.failure, kExitFailed);
  const DiscContents contents = ReadDiscContents(drive, *check.edition);
  if (json) {
    PrintContentsJson(names, contents);
    return kExitOk;
  }
  for (int i = 0; i < kMovieCount; ++i) {
    std::printf("%02d : %s  %s\n", i + 1, MovieName(names, i),
                ContentsText(contents.movies[i]).c_str());
  }
  return kExitOk;
}

int PrintDrives(bool json) {
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  for (const std::string& row : drive->ListDrives().rows) {
    if (json) {
      // No drive at all is no drive to a script: the placeholder row is no object.
      if (row != kNoDriveRow) JsonLine("drive").Add("text", row).WriteTo(stdout);
    } else {
      std::printf("%s\n", row.c_str());
    }
  }
  // Finding no drive is no failure: the status is 0 then too.
  return kExitOk;
}

int PrintDiscInfo(CDiscDrive& drive, bool json) {
  DiscCheck check = CheckDisc(drive);
  if (json) {
    JsonLine line("disc");
    // Written even when the check failed, with the reason as a member; the same reason also goes
    // to standard error, and the exit status tells the two ends apart.
    AddDisc(line, check);
    line.WriteTo(stdout);
    if (check.failure) std::fprintf(stderr, "%s\n", check.failure);
    return check.failure ? kExitFailed : kExitOk;
  }
  // The identifier and the sector count are tested apart from the failure, so what the check
  // learned before it failed is still printed.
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

}  // namespace reelout::cli
