// Loaded into reelout-cli by the output failure tests (LD_PRELOAD): makes the program's own
// files fail as a full or failing disk does, from the k-th call of one kind on. Standard input,
// output and error, and files opened only for reading, are never touched.
//
//   REELOUT_FAIL=write|seek|flush|close|rename   the kind of call that fails
//   REELOUT_FAIL_AT=k                            the first call that fails (1 ...; 0: none)
//   REELOUT_FAIL_COUNT=FILE                      where the number of such calls is written at exit
//   REELOUT_FAIL_NAME=TEXT                       only files whose path holds TEXT (a rename: its
//                                                new name) count and fail

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long calls = 0;

// Files the program writes: not the standard streams, not the disc image it reads.
bool IsOutput(FILE* file) {
  int fd = fileno(file);
  return fd > 2 && (fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
}

bool NameWanted(const char* path) {
  const char* wanted = getenv("REELOUT_FAIL_NAME");
  return !wanted || strstr(path, wanted) != nullptr;
}

bool NameWanted(FILE* file) {
  if (!getenv("REELOUT_FAIL_NAME")) return true;
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
  ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return false;
  path[length] = '\0';
  return NameWanted(path);
}

bool KindWanted(const char* kind) {
  const char* wanted = getenv("REELOUT_FAIL");
  return wanted && strcmp(wanted, kind) == 0;
}

// Counts a call that may fail; true when it is to.
bool Count() {
  ++calls;
  const char* at = getenv("REELOUT_FAIL_AT");
  long first = at ? atol(at) : 0;
  return first > 0 && calls >= first;
}

bool Fails(const char* kind, FILE* file) {
  return IsOutput(file) && KindWanted(kind) && NameWanted(file) && Count();
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

__attribute__((destructor)) void WriteCount() {
  const char* path = getenv("REELOUT_FAIL_COUNT");
  if (!path) return;
  if (FILE* out = Next<FILE* (*)(const char*, const char*)>("fopen")(path, "w")) {
    fprintf(out, "%ld\n", calls);
    Next<int (*)(FILE*)>("fclose")(out);
  }
}

}  // namespace

extern "C" {

size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
  if (Fails("write", file)) {
    errno = ENOSPC;
    return 0;
  }
  return Next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(data, size, count, file);
}

int fseeko(FILE* file, off_t offset, int whence) {
  if (Fails("seek", file)) {
    errno = EIO;
    return -1;
  }
  return Next<int (*)(FILE*, off_t, int)>("fseeko")(file, offset, whence);
}

int fflush(FILE* file) {
  if (file && Fails("flush", file)) {
    errno = ENOSPC;
    return EOF;
  }
  return Next<int (*)(FILE*)>("fflush")(file);
}

int fclose(FILE* file) {
  if (Fails("close", file)) {
    // The file is closed all the same, as after a failed close on a full disk.
    Next<int (*)(FILE*)>("fclose")(file);
    errno = ENOSPC;
    return EOF;
  }
  return Next<int (*)(FILE*)>("fclose")(file);
}

int rename(const char* from, const char* to) {
  if (KindWanted("rename") && NameWanted(to) && Count()) {
    errno = EIO;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

}  // extern "C"
