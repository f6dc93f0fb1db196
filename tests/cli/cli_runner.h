/*
 * Each run becomes one shell command that sends output and errors to two files in the scratch
 * folder; once it ends, both are read into the result, because the next run overwrites them.
 */
#pragma once
// Runs the built reelout-cli in a scratch folder and keeps what it printed.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace reelout::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  static std::filesystem::path Program(const char* relative) {
    const char* build = std::getenv("REELOUT_BUILD_DIR");
    return std::filesystem::path(build ? build : REELOUT_DEFAULT_BUILD_DIR) / relative;
  }

  // Arguments are passed through the shell: quote them as needed.
  CliResult Cli(const std::string& arguments, const std::string& environment = "LANG=C") {
    std::string command = environment + " " + Program("cli/reelout-cli").string() + " " +
                          arguments + " >" + (dir_ / "stdout").string() + " 2>" +
                          (dir_ / "stderr").string() + " </dev/null";
    int raw = std::system(command.c_str());
    CliResult result;
    // -1 stands for anything but a normal exit; it can't be mistaken for a real exit status, which
    // lies between 0 and 255.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Slurp(dir_ / "stdout");
    result.err = Slurp(dir_ / "stderr");
    return result;
  }

  static std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Must stay above dir_: members are initialised in declaration order, and dir_ takes its path
  // from this one.
  TempDir temp_;
  const std::filesystem::path dir_ = temp_.Path();
};

}  // namespace reelout::testing
