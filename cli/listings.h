#pragma once
// What reelout-cli prints instead of running a job: the movies (with their lengths and sizes
// when a disc is named), the drives, the disc's edition.

#include "drive/disc_drive.h"
#include "engine/catalogue.h"

namespace reelout::cli {

// Each prints text, or with json one JSON object a line of the same.

// "01 : Zanarkand" for each movie; exit status 0.
int PrintMovieList(const MovieNames& names, bool json);
// "01 : Zanarkand  3:07  245.1 MB" for each movie of the checked disc in drive; exit status 0,
// or 1 (the check's message on standard error) when the disc check failed.
int PrintDiscContents(CDiscDrive& drive, const MovieNames& names, bool json);
int PrintDrives(bool json);
// The job's three checks without the job.
int PrintDiscInfo(CDiscDrive& drive, bool json);

}  // namespace reelout::cli
