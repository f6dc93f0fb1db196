/*
 * Checks that repeated messages are limited per kind and per movie, with the surplus counted in
 * summary lines. Two tests drive the reporter directly between StartMovie and EndMovie; the third
 * reaches it through a rewriter fed damaged pictures. The captured streams are compared as whole
 * texts, so order, wording and line feeds all matter.
 */
#include "video/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/video/rewriter_harness.h"
#include "video/video_rewriter.h"

namespace reelout {
namespace {

using testing::BitString;
using testing::CapturedStream;

std::string Times(int n, const std::string& text) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

TEST(DiagnosticsTest, EachKindIsShownTwentyTimesAMovieAndTheRestCountedAtItsEnd) {
  CapturedStream out, err;
  VideoDiagnostics diagnostics(out.get(), err.get());
  diagnostics.StartMovie(7);
  for (int i = 0; i < 25; ++i) diagnostics.Report(Diagnostic::kInvalidPattern);
  for (int i = 0; i < 20; ++i) diagnostics.Report(Diagnostic::kInvalidEnd);  // just the limit
  for (int i = 0; i < 22; ++i) diagnostics.Report(Diagnostic::kStuffing);
  // The values run from 4 to 24 but share one count: 4 to 23 are printed, and 24 is the 1 in the
  // summary.
  for (int i = 0; i < 21; ++i) diagnostics.ReportUnknownKind(4 + i);
  diagnostics.EndMovie();
  std::string unknown;
  for (int i = 0; i < 20; ++i) unknown += "mai>3... " + std::to_string(4 + i) + "\n";
  // Summaries follow all the messages on the stream; kInvalidEnd stopped at exactly 20 and gets
  // none.
  EXPECT_EQ(err.Text(), Times(20, "Invalid coded_block_pattern code\n") +
                            Times(20, "Invalid end of B-frame!!\n") + unknown +
                            "... 5 more like this in movie 07\n"
                            "... 1 more like this in movie 07\n");
  // The stuffing notice has no line feed of its own; its summary is a line of its own.
  EXPECT_EQ(out.Text(),
            Times(20, "MAI == 0x23 in B-frame") + "\n... 2 more like this in movie 07\n");
}

TEST(DiagnosticsTest, CountsStartAgainWithEveryMovie) {
  CapturedStream out, err;
  VideoDiagnostics diagnostics(out.get(), err.get());
  diagnostics.StartMovie(1);
  for (int i = 0; i < 21; ++i) diagnostics.Report(Diagnostic::kInvalidMotionCode);
  // A movie that was not ended has its summary given when the next one starts.
  diagnostics.StartMovie(2);
  for (int i = 0; i < 21; ++i) diagnostics.Report(Diagnostic::kInvalidMotionCode);
  diagnostics.EndMovie();
  diagnostics.EndMovie();  // nothing more to say
  // Each movie leaves 1 over. A count carried across would have silenced all 21 reports of movie
  // 2.
  std::string twenty = Times(20, "Invalid motion_vector code\n");
  EXPECT_EQ(err.Text(), twenty + "... 1 more like this in movie 01\n" + twenty +
                            "... 1 more like this in movie 02\n");
}

TEST(DiagnosticsTest, TheRewriterSummarisesAtTheEndOfTheMovieItWasNamed) {
  OutputFile video, pending;
  video.CreateTemporary();
  pending.CreateTemporary();
  CapturedStream out, err;
  VideoRewriter rewriter;
  rewriter.SetDiagnostics(out.get(), err.get());
  rewriter.StartMovie(video, pending, false, 12);
  PictureFields f;
  f.isPredicted = true;
  f.widthMb = 1;
  f.heightMb = 1;
  // A forward macroblock, not coded, then no end code.
  BitString bits = "010 1 1111  1";
  // The final '1' reads as an increment of 1, where a picture has to close with 4 ('0011').
  std::vector<uint8_t> data = bits.Bytes();
  // The same bytes are read afresh for 23 pictures with one bad end each: 20 shown, 3 left over.
  for (uint32_t k = 0; k < 23; ++k) {
    rewriter.bitReader.StartReading(data.data(), 0, data.data() + bits.DataBytes());
    rewriter.SequencePicture(f, k);
  }
  // With no EndMovie call here, finishing the video has to bring out the summary.
  rewriter.FinishVideo(23);
  EXPECT_EQ(err.Text(),
            Times(20, "Invalid end of B-frame!!\n") + "... 3 more like this in movie 12\n");
}

}  // namespace
}  // namespace reelout
