#pragma once
// A stdio file to write and read back within one run, such as a movie's diagnostics captured
// until its turn: held in memory where the system gives such files, so that it needs no
// writable temporary folder and leaves nothing on a disk; else the system's temporary file.

#include <cstdio>

namespace reelout {

// Opened for reading and writing, empty; null when no file can be made.
std::FILE* OpenScratchFile();

}  // namespace reelout
