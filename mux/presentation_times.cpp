#include "mux/presentation_times.h"

#include <algorithm>

namespace reelout {

uint64_t FrameDurationNs(int frameRateCode) {
  // Table 6-4 of ISO/IEC 13818-2: frame rates as numerator / denominator.
  struct Rate {
    uint64_t numerator, denominator;
  };
  static constexpr Rate kRates[] = {{0, 1},  {24000, 1001}, {24, 1},       {25, 1}, {30000, 1001},
                                    {30, 1}, {50, 1},       {60000, 1001}, {60, 1}};
  if (frameRateCode < 1 || frameRateCode > 8) return 0;
  const Rate& rate = kRates[frameRateCode];
  return 1000000000ull * rate.denominator / rate.numerator;
}

int64_t TimeCodePictures(const GopTimeCode& time) {
  constexpr int64_t kCountedPerSecond = 30;
  int64_t seconds = (int64_t{time.hours} * 60 + time.minutes) * 60 + time.seconds;
  return seconds * kCountedPerSecond + time.pictures;
}

int64_t PresentationClock::Next(const Mpeg2Frame& frame) {
  // A GOP never starts among the pictures already given: the filler picture that closes a
  // sequence before a change of size has no number of its own in our time codes, so the next
  // GOP's time code repeats the filler's.
  if (frame.gop) gopStart_ = std::max(TimeCodePictures(*frame.gop), end_);
  int64_t number =
      frame.type == PictureCodingType::kNone ? end_ : gopStart_ + frame.temporalReference;
  end_ = std::max(end_, number + 1);
  return number;
}

}  // namespace reelout
