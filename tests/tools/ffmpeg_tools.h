#pragma once
// Running the real decoder and prober on a produced .m2v.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace reelout::mkdisc {

// The path in single quotes, for a shell command.
std::string Quote(const std::filesystem::path& path);

struct CommandResult {
  int status = -1;     // the exit status, -1 when the command could not run
  std::string output;  // standard output and standard error together
};
CommandResult RunCommand(const std::string& command);

// ffmpeg with errors fatal and the floating-point IDCT; every picture at its own size (no rescaling
// at a size change), as raw yuv420p.
CommandResult DecodeToYuv(const std::filesystem::path& m2v, const std::filesystem::path& yuv);

// key=value of ffprobe's first video stream, the first of each key (width, height,
// r_frame_rate, sample_aspect_ratio, display_aspect_ratio, profile, max_bitrate, ...).
std::map<std::string, std::string> ProbeStream(const std::filesystem::path& m2v);

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace reelout::mkdisc
