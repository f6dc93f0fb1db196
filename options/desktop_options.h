#pragma once
// What the command line of a desktop program asks, in any order:
//   reelout [-o DIR] [-j N] [--names ja|en] [IMAGE]
// A desktop program starts whatever it is given: what it could not take is named in error and
// left at its default.

#include <string>
#include <vector>

#include "options/shared_options.h"

namespace reelout::options {

struct DesktopOptions : SharedOptions {
  std::string imagePath;         // the operand: the disc image the drive selection dialog shows
  std::string screenshotFolder;  // the Qt program's hidden --screenshot DIR
  std::string error;             // empty when everything was taken
};

enum class DesktopProgram { kQt, kWin32 };

// arguments: those after the program name, in UTF-8.
DesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments,
                                   DesktopProgram program);

// What --help shows, for the program named; and what --version shows.
std::string DesktopUsage(const std::string& program);
std::string DesktopVersion(const std::string& program);

}  // namespace reelout::options
