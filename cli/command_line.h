#pragma once
// reelout-cli's options.

#include <optional>
#include <string>
#include <vector>

namespace reelout::cli {

struct CommandLine {
  std::optional<std::string> disc;   // -d, --disc
  std::string output = ".";          // -o, --output
  std::optional<std::string> names;  // --names: "ja" or "en"
  bool list = false;                 // -l, --list
  bool info = false;                 // --info
  bool drives = false;               // --drives
  std::optional<int> jobs;           // -j, --jobs: movies extracted at once from an image
  bool quiet = false;                // -q, --quiet
  bool help = false;                 // -h, --help
  bool version = false;              // --version
  std::string movies;                // the one operand
};

// Fills line from the arguments after the program name; returns an error text, empty if none.
std::string ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line);

// The arguments after the program name as UTF-8, whatever the system's code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace reelout::cli
