#pragma once
// What mkdisc is asked to master, from its command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace reelout::mkdisc {

struct Options {
  std::string output;
  uint32_t edition = 2238352;
  std::optional<uint32_t> sectors;
  std::string volumeId = "FINAL_FANTASY_X";
  std::string movies = "1";
  int frames = 60;
  std::optional<int> repeat;
  int widthMb = 40;
  int heightMb = 28;
  std::string kinds = "IPPP";
  std::string pattern = "objects";
  std::string yuv;
  int intraQuant = 4;
  int predQuant = 6;
  std::vector<uint32_t> audio = {81};
  std::string wav;
  std::string ac3;
  bool help = false;  // -h, --help: the usage, whatever else is given
};

// Reads the arguments after the program name into options; returns an error text, empty when
// the options are fine.
std::string ParseOptions(const std::vector<std::string>& arguments, Options& options);

}  // namespace reelout::mkdisc
