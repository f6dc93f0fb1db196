#pragma once
// reelout-cli's exit statuses, which scripts tell the job's ends apart by.

namespace reelout::cli {

inline constexpr int kExitOk = 0;
// A disc check failed, or a movie stopped early or lost more than sectors.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// Every marked movie was written to its end, but sectors could not be read.
inline constexpr int kExitDamaged = 3;
inline constexpr int kExitInterrupted = 130;

}  // namespace reelout::cli
