#include "tests/tools/ffmpeg_tools.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace reelout::mkdisc {

std::string Quote(const std::filesystem::path& path) {
  // Built up in steps: GCC 12 at -O3 misreads the one-line concatenation as an overlapping copy.
  std::string quoted = "'";
  quoted += path.string();
  quoted += "'";
  return quoted;
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

CommandResult DecodeToYuv(const std::filesystem::path& m2v, const std::filesystem::path& yuv) {
  // The floating-point IDCT, as the mastering tool's, so that its reconstruction and the
  // decoder's stay within one of each other even after a run of predicted pictures.
  return RunCommand("ffmpeg -nostdin -y -v error -xerror -idct faani -i " + Quote(m2v) +
                    " -autoscale 0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p " +
                    Quote(yuv));
}

std::map<std::string, std::string> ProbeStream(const std::filesystem::path& m2v) {
  CommandResult probe =
      RunCommand("ffprobe -v error -select_streams v:0 -show_streams " + Quote(m2v));
  std::map<std::string, std::string> fields;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    auto equals = line.find('=');
    if (equals != std::string::npos)
      fields.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return fields;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace reelout::mkdisc
