#pragma once
// What Reelout.exe takes on its command line: a disc image for the drive selection dialog, the
// output folder and how many movies of an image are extracted at once, in any order.
//   Reelout.exe [--output DIR | -o DIR | --output=DIR] [--jobs N | -j N] [IMAGE]

#include <string>
#include <vector>

namespace reelout {

struct AppArguments {
  std::wstring imagePath;
  std::wstring outputFolder;
  int jobs = 0;  // 0: one movie per core
};

// arguments[0] is the program.
AppArguments ParseArguments(const std::vector<std::wstring>& arguments);

}  // namespace reelout
