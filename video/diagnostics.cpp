/*
 * Counts reports by kind and prints only the first ones of each movie, so that damaged data cannot
 * flood the streams. Both report functions ask Count whether to print; EndMovie turns the surplus
 * into summary lines and clears the counts. A tally moves unfinished counts to another object.
 */
#include "video/diagnostics.h"

namespace reelout {
namespace {

// Indexed by the Diagnostic value, so the order must follow the enum.
constexpr std::array<const char*, static_cast<size_t>(Diagnostic::kCount)> kTexts = {
    "invalid Huffman code in Decode_Intra_Block()\n",
    "invalid Huffman code in Decode_Non_Intra_Block()\n",
    "DCT coeff index (i) out of bounds (inter1)\n",
    "DCT coeff index (i) out of bounds (inter2)\n",
    "Invalid macroblock_address_increment code\n",
    "Invalid coded_block_pattern code\n",
    "Invalid motion_vector code\n",
    "no match luminance : mod < 0\n",
    "no match luminance\n",
    "no match chrominance : mod < 0\n",
    "no match chrominance\n",
    "MAI == 0x23 in B-frame",  // without a line feed, as it always was
    nullptr,                   // printed with its kind by ReportUnknownKind
    "Invalid end of B-frame!!\n",
};

}  // namespace

void VideoDiagnostics::StartMovie(int movieNumber) {
  // Must come before the new number is stored, as the summary names the old movie.
  EndMovie();
  movieNumber_ = movieNumber;
}

void VideoDiagnostics::EndMovie() {
  for (size_t i = 0; i < counts_.size(); ++i) {
    // A count of 23 gives "3 more"; exactly 20 gives no line.
    if (counts_[i] <= kShownPerMovie) continue;
    auto kind = static_cast<Diagnostic>(i);
    // The stuffing notice ends no line of its own.
    std::fprintf(StreamOf(kind), "%s... %u more like this in movie %02d\n",
                 kind == Diagnostic::kStuffing ? "\n" : "", counts_[i] - kShownPerMovie,
                 movieNumber_);
  }
  counts_.fill(0);
}

VideoDiagnostics::Tally VideoDiagnostics::TakeTally() {
  Tally tally{movieNumber_, counts_};
  counts_.fill(0);
  return tally;
}

void VideoDiagnostics::SetTally(const Tally& tally) {
  movieNumber_ = tally.movieNumber;
  // Replaces the counts held here rather than adding to them.
  counts_ = tally.counts;
}

void VideoDiagnostics::Report(Diagnostic kind) {
  const char* text = kTexts[static_cast<size_t>(kind)];
  // Count runs first, so even a kind without a text is counted.
  if (Count(kind) && text) std::fputs(text, StreamOf(kind));
}

void VideoDiagnostics::ReportUnknownKind(int kind) {
  if (Count(Diagnostic::kUnknownKind)) {
    std::fprintf(err_, "mai>3... %d\n", kind);
  }
}

bool VideoDiagnostics::Count(Diagnostic kind) {
  uint32_t& count = counts_[static_cast<size_t>(kind)];
  // Stops at the maximum, since a wrap to 0 would restart the printing.
  if (count < UINT32_MAX) ++count;
  return count <= kShownPerMovie;
}

std::FILE* VideoDiagnostics::StreamOf(Diagnostic kind) const {
  return kind == Diagnostic::kStuffing ? out_ : err_;
}

}  // namespace reelout
