/*
 * Reads the arguments in one left-to-right pass: an option takes the argument after it, a later
 * option replaces an earlier one, and the first argument left over becomes the image path.
 */
#include "ui/win32/command_line.h"

#include <cwchar>

namespace reelout {

namespace {

constexpr long kMostJobs = 256;

// A count of 1 to kMostJobs; 0 for anything else, which leaves the default.
int JobCount(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long count = std::wcstol(text.c_str(), &end, 10);
  // Text left after the number, as in "8x", gives 0; a number too large for long comes back as
  // LONG_MAX and fails the upper bound.
  return !text.empty() && *end == L'\0' && count >= 1 && count <= kMostJobs
             ? static_cast<int>(count)
             : 0;
}

}  // namespace

AppArguments ParseArguments(const std::vector<std::wstring>& arguments) {
  AppArguments parsed;
  const std::wstring joined = L"--output=";
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    if ((argument == L"--output" || argument == L"-o") && i + 1 < arguments.size()) {
      parsed.outputFolder = arguments[++i];
    } else if ((argument == L"--jobs" || argument == L"-j") && i + 1 < arguments.size()) {
      parsed.jobs = JobCount(arguments[++i]);
    } else if (argument.rfind(joined, 0) == 0) {
      parsed.outputFolder = argument.substr(joined.size());
    } else if (parsed.imagePath.empty()) {
      parsed.imagePath = argument;
    }
  }
  return parsed;
}

}  // namespace reelout
