#pragma once
// The options reelout-cli and both desktop programs share, declared once for all of them.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace reelout::options {

struct SharedOptions {
  std::string output;                // -o, --output DIR
  std::optional<int> jobs;           // -j, --jobs N: movies at once from a disc image
  std::optional<std::string> names;  // --names ja|en: language of the movie and file names
  bool help = false;                 // -h, --help
  bool version = false;              // --version
};

// Declares the shared options of set into shared.
void AddSharedOptions(CLI::App& set, SharedOptions& shared);

}  // namespace reelout::options
