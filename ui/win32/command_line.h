#pragma once
// What Reelout.exe takes on its command line (options/desktop_options.h): a disc image for the
// drive selection dialog, the output folder, how many movies of an image are extracted at once
// and the language of the movie names, in any order.
//   Reelout.exe [-o DIR] [-j N] [--names ja|en] [IMAGE]
// Free of windows.h, so that it is tested on every system.

#include <optional>
#include <string>
#include <vector>

namespace reelout {

struct AppArguments {
  std::wstring imagePath;
  std::wstring outputFolder;
  int jobs = 0;                      // 0: one movie per core
  std::optional<std::string> names;  // "ja" or "en"; none: the locale's
  bool help = false;                 // -h, --help: the usage in place of the program
  bool version = false;              // --version
  std::string error;                 // what could not be taken, left at its default
};

// arguments: those after the program name, in UTF-8.
AppArguments ParseArguments(const std::vector<std::string>& arguments);

}  // namespace reelout
