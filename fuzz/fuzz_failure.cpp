#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.h"

namespace reelout::fuzz {

void Fail(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::fputs("fuzz check failed: ", stderr);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  va_end(arguments);
  // libFuzzer saves the input that got here as a crash.
  std::abort();
}

}  // namespace reelout::fuzz
