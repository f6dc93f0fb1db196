#pragma once
// reelout-cli's options: those every program shares (-o, -j, --names, -h, --version) and its
// own.

#include <optional>
#include <string>
#include <vector>

#include "engine/job_request.h"
#include "options/shared_options.h"

namespace reelout::cli {

struct CommandLine : options::SharedOptions {
  CommandLine() { output = "."; }
  std::optional<std::string> disc;  // -d, --disc
  bool list = false;                // -l, --list
  bool info = false;                // --info
  bool drives = false;              // --drives
  bool quiet = false;               // -q, --quiet
  bool mkv = false;                 // --mkv: NAME.mkv beside the other files
  bool mkvOnly = false;             // --mkv-only: NAME.mkv alone
  bool eject = false;               // --eject: when the job ends
  bool json = false;                // --json: JSON lines on standard output
  std::optional<int> retries;       // --retries N: reads tried per run of sectors
  std::string movies;               // the one operand
};

// The files the options ask for.
FileChoice FilesOf(const CommandLine& line);

// Fills line from the arguments after the program name; returns an error text, empty if none.
std::string ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line);

// The arguments after the program name as UTF-8, whatever the system's code page; on Windows
// the console is switched to UTF-8 output too.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace reelout::cli
