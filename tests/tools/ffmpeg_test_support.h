#pragma once
// What the tests that run ffmpeg share: a check that the decoder is there.

#include <gtest/gtest.h>

#include "tests/support/required_tools.h"

namespace reelout::mkdisc {

// A parameterised test that needs ffmpeg and ffprobe on PATH.
template <class Case>
class NeedsFfmpeg : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { REELOUT_NEEDS_TOOLS("ffmpeg", "ffprobe"); }
};

}  // namespace reelout::mkdisc
