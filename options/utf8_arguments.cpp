/*
 * Returns the arguments without the program name, converted from the wide command line on Windows
 * and copied from argv elsewhere.
 */
#include "options/utf8_arguments.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

namespace reelout::options {

#ifdef _WIN32

namespace {

std::string Utf8(const wchar_t* wide) {
  // With a length of -1 the count includes the terminating null, hence the one less below.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(size > 0 ? static_cast<size_t>(size - 1) : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // If the split failed, wide is null and the list stays empty.
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Utf8(wide[i]));
  // CommandLineToArgvW returns the pointers and texts as one block, so one call frees them all.
  LocalFree(wide);
  return arguments;
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  if (argc < 1) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

#endif

}  // namespace reelout::options
