#pragma once
// A fresh directory for one test, removed with everything in it afterwards. The name carries
// the test's and a unique suffix, so test programs that run in parallel never share one.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace reelout::testing {

class TempDir {
 public:
  // Named after the running test.
  TempDir() : TempDir(RunningTestName()) {}
  explicit TempDir(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("reelout-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary directory " << pattern;
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  static std::string RunningTestName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return "test";
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
      if (c == '/') c = '-';  // parameterised tests
    }
    return name;
  }

  std::filesystem::path path_;
};

}  // namespace reelout::testing
