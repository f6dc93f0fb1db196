#pragma once
// printf-style texts for the job's messages, at their full length: names in the messages are
// paths of any length in any script, so nothing is ever cut.

#include <string>

namespace reelout {

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace reelout
