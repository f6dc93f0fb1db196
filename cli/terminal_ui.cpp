#include "cli/terminal_ui.h"

#include "engine/movie_time.h"
#include "engine/text_format.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace reelout::cli {

namespace {
constexpr int kBarWidth = 30;
constexpr char kExtractingPrefix[] = "Extracting... ";

}  // namespace

std::string ClockText(const JobEstimate& estimate) {
  // Short: the whole line must fit a terminal's width, or it cannot redraw in place.
  std::string text = "  " + LengthText(estimate.elapsed);
  if (estimate.secondsLeft) text += ", " + LengthText(*estimate.secondsLeft) + " left";
  if (estimate.bytesPerSecond) text += Format(", %.1f MB/s", *estimate.bytesPerSecond / 1e6);
  if (estimate.realTime) text += Format(", %.1fx", *estimate.realTime);
  return text;
}

void TerminalUi::StartClock(double frameRate, uint64_t jobBytes) {
  clock_.emplace(frameRate);
  clock_->Start(SteadySeconds(), jobBytes);
}

std::string ProgressLine(const std::string& movie, unsigned done, unsigned total, int width) {
  std::string line = movie;
  if (total == 0) return line;
  int filled = static_cast<int>(uint64_t{done} * static_cast<unsigned>(width) / total);
  line += "  " + std::to_string(done) + "/" + std::to_string(total) + " [";
  line += std::string(static_cast<size_t>(filled), '#');
  line += std::string(static_cast<size_t>(width - filled), '.');
  line += "]";
  return line;
}

TerminalUi::TerminalUi(std::FILE* stream, bool progress) : stream_(stream), progress_(progress) {
#ifdef _WIN32
  // The progress line redraws with escape sequences, which a Windows console takes only when
  // asked to.
  HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (progress_ && GetConsoleMode(console, &mode)) {
    SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
#endif
}

void TerminalUi::ShowMessage(const std::string& text, MessageKind) {
  if (lineShown_) std::fputs("\r\033[K", stream_);
  std::fprintf(stream_, "%s\n", text.c_str());
  if (lineShown_) Redraw();
  std::fflush(stream_);
}

void TerminalUi::SetStatusLine(int line, const std::string& text) {
  if (!progress_ || line != 1) return;
  std::string movie = text;
  if (movie.rfind(kExtractingPrefix, 0) == 0) movie.erase(0, sizeof(kExtractingPrefix) - 1);
  movie_ = movie;
  done_ = total_ = 0;
  Redraw();
}

void TerminalUi::ShowProgress(const JobProgress& progress) {
  // The line shows the movie alone until its first record begins.
  if (!progress_ || progress.framesDone == 0) return;
  if (clock_) clock_->Update(progress, SteadySeconds());
  uint32_t drawn = done_;
  done_ = progress.framesDone;
  total_ = progress.frameTotal;
  // A record is quick: redraw at a movie's first and last record and each time the count passes
  // a multiple of 16, which a job of several movies at once, shown now and then, passes too.
  if (done_ / 16 == drawn / 16 && done_ != total_ && done_ != 1) return;
  Redraw();
}

void TerminalUi::Redraw() {
  std::string line = ProgressLine(movie_, done_, total_, kBarWidth);
  if (clock_ && total_ > 0) line += ClockText(clock_->Estimate(SteadySeconds()));
  std::fprintf(stream_, "\r\033[K%s", line.c_str());
  std::fflush(stream_);
  lineShown_ = true;
}

void TerminalUi::EndProgress() {
  if (!lineShown_) return;
  std::fputs("\n", stream_);
  lineShown_ = false;
}

}  // namespace reelout::cli
