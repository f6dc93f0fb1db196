#pragma once
// The video rewriter's diagnostics: fixed texts on the error stream (one on the output stream).
// A damaged movie can report the same fault for every macroblock, so each kind is printed at
// most kShownPerMovie times in a movie; the movie's end says how many more there were.

#include <array>
#include <cstdint>
#include <cstdio>

namespace reelout {

enum class Diagnostic {
  kInvalidIntraCode,
  kInvalidNonIntraCode,
  kIntraCoefficientBounds,
  kNonIntraCoefficientBounds,
  kInvalidIncrement,
  kInvalidPattern,
  kInvalidMotionCode,
  kLuminanceBelow,
  kLuminanceAbove,
  kChrominanceBelow,
  kChrominanceAbove,
  kStuffing,
  kUnknownKind,
  kInvalidEnd,
  kCount,
};

class VideoDiagnostics {
 public:
  static constexpr uint32_t kShownPerMovie = 20;

  VideoDiagnostics() = default;
  VideoDiagnostics(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  void SetStreams(std::FILE* out, std::FILE* err) {
    out_ = out;
    err_ = err;
  }

  // movieNumber as the user counts the movies, from 1. A movie that was not ended gets its
  // summary first.
  void StartMovie(int movieNumber);
  // One line per kind that was reported more than kShownPerMovie times in the movie.
  void EndMovie();

  // The counts of a movie that was not ended, whose summary is still to come: taken from one
  // rewriter and given to another, which then gives the summary where this one would have.
  struct Tally {
    int movieNumber = 0;
    std::array<uint32_t, static_cast<size_t>(Diagnostic::kCount)> counts{};
  };
  // Leaves nothing to summarise here.
  Tally TakeTally();
  void SetTally(const Tally& tally);

  void Report(Diagnostic kind);
  // "mai>3... N": a predicted macroblock of an unknown kind.
  void ReportUnknownKind(int kind);

 private:
  // Counts the report; true when it is to be printed.
  bool Count(Diagnostic kind);
  std::FILE* StreamOf(Diagnostic kind) const;

  std::FILE* out_ = stdout;
  std::FILE* err_ = stderr;
  int movieNumber_ = 0;
  std::array<uint32_t, static_cast<size_t>(Diagnostic::kCount)> counts_{};
};

}  // namespace reelout
