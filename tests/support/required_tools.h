#pragma once
// Tests that run outside programs (decoders, muxers) need them on PATH. Where they are missing
// such a test is skipped, with a message, unless the build requires the tools
// (REELOUT_REQUIRE_TOOLS, as CI builds): then it fails, so that nothing passes unchecked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#ifndef REELOUT_REQUIRE_TOOLS
#define REELOUT_REQUIRE_TOOLS 0
#endif

namespace reelout::testing {

inline constexpr bool kToolsRequired = REELOUT_REQUIRE_TOOLS;

inline bool ToolOnPath(const std::string& name) {
  return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

// The tools named that are not on PATH, separated by spaces; empty when all are there.
inline std::string MissingTools(std::initializer_list<const char*> tools) {
  std::string missing;
  for (const char* tool : tools) {
    if (ToolOnPath(tool)) continue;
    if (!missing.empty()) missing += ' ';
    missing += tool;
  }
  return missing;
}

}  // namespace reelout::testing

// In a test body or SetUp: returns from it, skipped or failed, when a tool is missing.
#define REELOUT_NEEDS_TOOLS(...)                                                         \
  if (const std::string missing_ = ::reelout::testing::MissingTools({__VA_ARGS__});      \
      !missing_.empty()) {                                                               \
    if (::reelout::testing::kToolsRequired) GTEST_FAIL() << "not on PATH: " << missing_; \
    GTEST_SKIP() << "not on PATH: " << missing_ << " (skipped here; in CI a failure)";   \
  }
