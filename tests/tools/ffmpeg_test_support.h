#pragma once
// What the tests that run ffmpeg share: a directory of their own, and a skip when the decoder
// is missing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/tools/ffmpeg_tools.h"

namespace reelout::mkdisc {

// A fresh directory per test, named after it and the process, removed afterwards.
class TempDir {
 public:
  explicit TempDir(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("reelout-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A parameterised test that needs ffmpeg and ffprobe on PATH.
template <class Case>
class NeedsFfmpeg : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    for (const char* tool : {"ffmpeg", "ffprobe"}) {
      if (!ToolOnPath(tool)) GTEST_SKIP() << tool << " is not on PATH: nothing to decode with";
    }
  }
};

}  // namespace reelout::mkdisc
