#pragma once
// Feeding mastered frame records through the video rewriter the way an extraction does.

#include <filesystem>
#include <string>

#include "tools/mkdisc/disc_image.h"

namespace reelout {
class VideoRewriter;
}

namespace reelout::mkdisc {

struct RewriteOutput {
  bool written = false;     // the video file was created and closed without failure
  std::string diagnostics;  // what the rewriter wrote to its diagnostics streams
  std::string errors;
};

// Writes the .m2v of the records at m2v. The rewriter is the caller's, so that the DC precision
// it carries from movie to movie can be part of a test.
RewriteOutput RewriteMovie(VideoRewriter& rewriter, const Records& records, bool isPal,
                           const std::filesystem::path& m2v);

}  // namespace reelout::mkdisc
