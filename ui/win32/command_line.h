#pragma once
// What Reelout.exe takes on its command line: a disc image for the drive selection dialog and
// the output folder, in either order.
//   Reelout.exe [--output DIR | -o DIR | --output=DIR] [IMAGE]

#include <string>
#include <vector>

namespace reelout {

struct AppArguments {
  std::wstring imagePath;
  std::wstring outputFolder;
};

// arguments[0] is the program.
AppArguments ParseArguments(const std::vector<std::wstring>& arguments);

}  // namespace reelout
