#pragma once
// Where the video rewriter's diagnostics go. The rewriter owns the one set of streams; every
// operation that reports reaches it by reference.

#include <cstdio>

namespace reelout {

struct VideoDiagnostics {
  std::FILE* out = stdout;  // "MAI == 0x23 in B-frame" goes here
  std::FILE* err = stderr;  // every other diagnostic
};

}  // namespace reelout
