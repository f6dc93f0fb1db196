/*
 * Keeps a running job's times and share done, and turns them into the texts of the time line.
 * Start() opens the display, Update() feeds it progress and End() closes it; Texts() reads the
 * state without changing it, and JobTimeLine() joins the parts. The clock exists only from the
 * first Update() on, so Start() stores what the clock will need.
 */
#include "ui/desktop/job_time_display.h"

#include "engine/movie_time.h"
#include "engine/text_format.h"
#include "ui/desktop/text_parts.h"

namespace reelout {

void JobTimeDisplay::Start(double now, uint64_t jobBytes) {
  shown_ = true;
  jobBytes_ = jobBytes;
  // Both times begin equal, so until the first Update() Texts() shows an elapsed length of zero.
  start_ = now_ = now;
  percent_ = 0;
  clock_.reset();
}

void JobTimeDisplay::Update(const JobProgress& progress, double frameRate, double now,
                            int percent) {
  if (!shown_) return;
  // The edition, and so its frame rate, is known only once the job's first progress comes.
  if (!clock_) {
    clock_.emplace(frameRate);
    // The clock gets the job's own start, not the time of this first progress.
    clock_->Start(start_, jobBytes_);
  }
  clock_->Update(progress, now);
  now_ = now;
  percent_ = percent;
}

void JobTimeDisplay::End() {
  shown_ = false;
  clock_.reset();
}

JobTimeTexts JobTimeDisplay::Texts() const {
  JobTimeTexts texts;
  if (!shown_) return texts;
  if (!clock_) {
    texts.elapsed = LengthText(now_ - start_);
    return texts;
  }
  const JobEstimate estimate = clock_->Estimate(now_);
  texts.elapsed = LengthText(estimate.elapsed);
  if (estimate.secondsLeft) texts.left = LengthText(*estimate.secondsLeft);
  // 5300000 bytes per second give "5.3 MB/s".
  if (estimate.bytesPerSecond) texts.speed = Format("%.1f MB/s", *estimate.bytesPerSecond / 1e6);
  if (estimate.realTime) texts.realTime = Format("%.1f\u00d7", *estimate.realTime);
  return texts;
}

std::string JobTimeLine(const JobTimeTexts& texts, const std::string& elapsedWord,
                        const std::string& leftWord) {
  std::string line;
  if (!texts.elapsed.empty()) AppendPart(line, Filled(elapsedWord, texts.elapsed));
  if (!texts.left.empty()) AppendPart(line, Filled(leftWord, texts.left));
  AppendPart(line, texts.speed);
  AppendPart(line, texts.realTime);
  return line;
}

}  // namespace reelout
