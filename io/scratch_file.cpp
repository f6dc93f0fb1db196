/*
 * Tries a memory file on Linux first and falls back to tmpfile.
 */
#include "io/scratch_file.h"

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace reelout {

std::FILE* OpenScratchFile() {
#ifdef __linux__
  const int fd = memfd_create("reelout-scratch", MFD_CLOEXEC);
  if (fd >= 0) {
    if (std::FILE* file = fdopen(fd, "w+")) return file;
    // fdopen owns fd only on success.
    close(fd);
  }
#endif
  return std::tmpfile();
}

}  // namespace reelout
