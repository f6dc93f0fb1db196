/*
 * Runs one .m2v through each decoder set-up and turns the results into comparable DecoderRun
 * values: exit success, remarks about the stream, and pictures in output order. ffmpeg and
 * GStreamer share one path, which empties a folder, runs the command, filters its output and loads
 * one raw file per picture. Such files carry no dimensions, so these are recovered from the
 * stream's own sequence headers. libmpeg2 takes a separate path, because its pictures arrive as
 * one run of PGM images that must be parsed.
 */
#include "tests/tools/decoders.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "tests/tools/ffmpeg_tools.h"
#include "tests/tools/picture_metrics.h"

namespace reelout::mkdisc {

namespace fs = std::filesystem;

namespace {

// Raw I420 pictures, one per file, in name order. A file's size gives its picture's size
// among the sizes the stream declares.
bool ReadPictureFiles(const fs::path& folder, const std::vector<std::pair<int, int>>& sizesMb,
                      std::vector<YuvPicture>& pictures) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  // Directory iteration has no set order. The zero-padded %06d names make name order the same as
  // picture order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    // A macroblock takes 384 bytes in 4:2:0: 256 of luminance and 64 for each chrominance plane. A
    // file of 319488 bytes thus matches 32 x 26 macroblocks. The match goes by area alone, and the
    // first declared size wins.
    auto size = std::find_if(sizesMb.begin(), sizesMb.end(), [&](std::pair<int, int> s) {
      return static_cast<size_t>(s.first * s.second) * 384 == bytes.size();
    });
    std::vector<YuvPicture> one;
    if (size == sizesMb.end() || !SplitFrames(bytes, {*size}, one)) return false;
    pictures.push_back(std::move(one.front()));
  }
  return true;
}

// Picture sizes (in macroblocks) of the stream's sequence headers.
std::vector<std::pair<int, int>> DeclaredSizes(const fs::path& m2v) {
  std::vector<uint8_t> bytes = ReadFileBytes(m2v);
  std::vector<std::pair<int, int>> sizes;
  // The last byte read is i + 6, so the bound keeps every access inside the file.
  for (size_t i = 0; i + 7 < bytes.size(); ++i) {
    if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1 || bytes[i + 3] != 0xB3) continue;
    // Two 12-bit fields follow the start code and share their middle byte: 20 01 A0 (hex) gives
    // width 0x200 = 512 and height 0x1A0 = 416, kept as 32 x 26 macroblocks.
    int width = bytes[i + 4] << 4 | bytes[i + 5] >> 4;
    int height = (bytes[i + 5] & 15) << 8 | bytes[i + 6];
    std::pair<int, int> size{width / 16, height / 16};
    // A stream may repeat its sequence header, so each size is kept once, in order of first
    // appearance.
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

// Lines of output that are not the tool's usual chatter.
std::string Complaints(const std::string& output, const std::vector<std::string>& usual) {
  std::istringstream lines(output);
  std::string complaints;
  for (std::string line; std::getline(lines, line);) {
    // A line is dropped when it is empty or contains any of the usual texts as a substring. With
    // an empty list, every non-empty line counts as a complaint.
    bool known = line.empty() || std::any_of(usual.begin(), usual.end(), [&](const auto& u) {
                   return line.find(u) != std::string::npos;
                 });
    if (!known) complaints += line + "\n";
  }
  return complaints;
}

DecoderRun RunToFiles(const char* name, const std::string& command, const fs::path& m2v,
                      const fs::path& folder, const std::vector<std::string>& usual) {
  DecoderRun run;
  run.name = name;
  // Pictures left by an earlier, longer run would otherwise be counted as part of this one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  CommandResult result = RunCommand(command);
  run.ran = result.status == 0;
  run.complaints = Complaints(result.output, usual);
  // The folder is read even when the command failed, so pictures written before the failure are
  // still returned.
  if (!ReadPictureFiles(folder, DeclaredSizes(m2v), run.pictures)) {
    run.complaints += "pictures of a size no sequence header declares\n";
  }
  return run;
}

DecoderRun Ffmpeg(const fs::path& m2v, const fs::path& scratch) {
  fs::path folder = scratch / "ffmpeg";
  // -autoscale 0 keeps each picture at its own size when the stream changes size, and passthrough
  // keeps frames from being repeated or dropped to fit a frame rate. Both are needed for the files
  // to match the decoded pictures one to one.
  return RunToFiles("ffmpeg",
                    "ffmpeg -nostdin -threads 1 -v warning -xerror -i " + Quote(m2v) +
                        " -autoscale 0 -fps_mode passthrough -pix_fmt yuv420p -c:v rawvideo"
                        " -f image2 " +
                        Quote(folder / "%06d.yuv"),
                    m2v, folder, {});
}

// GStreamer through its parser, as a player builds the pipeline.
DecoderRun Gstreamer(const char* name, const char* element, const fs::path& m2v,
                     const fs::path& scratch) {
  // The folder is named after the element, which keeps the two GStreamer decoders' pictures apart
  // in one scratch directory.
  fs::path folder = scratch / element;
  return RunToFiles(
      name,
      "gst-launch-1.0 -q filesrc location=" + Quote(m2v) + " ! mpegvideoparse ! " + element +
          " ! video/x-raw,format=I420 ! multifilesink location=" + Quote(folder / "%06d.yuv"),
      m2v, folder, {});
}

// libmpeg2's pictures come as PGM: the luminance rows, then per chrominance row Cb and Cr side
// by side. Its verbose listing names what it found wrong (INVALID_END, ...).
DecoderRun Libmpeg2(const fs::path& m2v, const fs::path& scratch) {
  DecoderRun run;
  run.name = "libmpeg2";
  // The stream is decoded twice: here for the listing alone, with the pictures discarded, and
  // below for the pictures. Both runs must succeed for ran to stay true.
  CommandResult listing = RunCommand("mpeg2dec -v -o null " + Quote(m2v));
  run.ran = listing.status == 0;
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("INVALID") != std::string::npos) run.complaints += line + "\n";
  }
  fs::path pgm = scratch / "libmpeg2.pgm";
  CommandResult decode =
      RunCommand("(mpeg2dec -o pgmpipe " + Quote(m2v) + " >" + Quote(pgm) + " 2>/dev/null)");
  run.ran = run.ran && decode.status == 0;
  std::vector<uint8_t> bytes = ReadFileBytes(pgm);
  size_t at = 0;
  while (at < bytes.size()) {
    int width = 0, height = 0, consumed = 0;
    // sscanf needs a terminated string, which the raw bytes are not, so a short copy of the header
    // is parsed.
    std::string header(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 32)));
    if (std::sscanf(header.c_str(), "P5 %d %d 255%n", &width, &height, &consumed) != 2) {
      run.complaints += "unreadable picture output\n";
      break;
    }
    // One whitespace byte separates the header from the samples.
    at += static_cast<size_t>(consumed) + 1;
    // The PGM is one and a half times as tall as the picture: 512 x 624 stands for 416 luminance
    // rows and 208 chrominance rows, and 624 * 2 / 3 / 16 gives 26 macroblocks.
    YuvPicture picture(width / 16, height * 2 / 3 / 16);
    size_t need = static_cast<size_t>(width * height);
    if (bytes.size() - at < need) {
      run.complaints += "a picture cut short\n";
      break;
    }
    const uint8_t* p = bytes.data() + at;
    int lumaRows = picture.Height(), half = width / 2;
    std::copy_n(p, picture.y.size(), picture.y.begin());
    for (int row = 0; row < lumaRows / 2; ++row) {
      // Chrominance rows lie below the luminance at the full PGM width, the left half for Cb and
      // the right half for Cr.
      const uint8_t* line = p + static_cast<size_t>((lumaRows + row) * width);
      std::copy_n(line, half, picture.cb.begin() + row * half);
      std::copy_n(line + half, half, picture.cr.begin() + row * half);
    }
    at += need;
    run.pictures.push_back(std::move(picture));
  }
  return run;
}

}  // namespace

const std::vector<Decoder>& Decoders() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The lambdas capture nothing, which lets them convert to the plain function pointer in
  // Decoder.
  static const std::vector<Decoder> decoders = {
      {"ffmpeg", "ffmpeg", Ffmpeg},
      {"libmpeg2", "mpeg2dec", Libmpeg2},
      {"GStreamer mpeg2dec", "gst-launch-1.0",
       [](const fs::path& m2v, const fs::path& scratch) {
         return Gstreamer("GStreamer mpeg2dec", "mpeg2dec", m2v, scratch);
       }},
      {"GStreamer avdec_mpeg2video", "gst-launch-1.0",
       [](const fs::path& m2v, const fs::path& scratch) {
         return Gstreamer("GStreamer avdec_mpeg2video", "avdec_mpeg2video", m2v, scratch);
       }},
  };
  return decoders;
}

}  // namespace reelout::mkdisc
