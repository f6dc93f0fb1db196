/*
 * Checks a produced .m2v from several sides: its own start codes, the decoders' pictures, and
 * other tools that must accept it. ReadLayout scans the bytes into picture sizes and rates, on
 * which the VBV and frame counts rest. RunDecoders gathers one run per decoder; ExpectSamePictures
 * then matches each run with the display list and compares its pictures with those of the first
 * run, which has to be ffmpeg's.
 */
#include "tests/tools/stream_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "tests/tools/decoders.h"
#include "tests/tools/ffmpeg_tools.h"
#include "tests/tools/picture_metrics.h"
#include "tools/mkdisc/video/macroblock_samples.h"

namespace reelout::mkdisc {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kPictureStart = 0x00, kSliceFirst = 0x01, kSliceLast = 0xAF,
                  kSequenceHeader = 0xB3;

// A code outside 1 to 8 gives 0, which VbvUnderflows tests for before dividing.
double FrameRate(int code) {
  static const double rates[] = {0,  24000 / 1001.0, 24, 25, 30000 / 1001.0, 30,
                                 50, 60000 / 1001.0, 60};
  return code > 0 && code < 9 ? rates[code] : 0;
}

// Which display entries a decoder showed: the entries left when `hidden` optional ones are
// taken out, or nothing when no choice gives the sizes it showed.
std::vector<int> Align(const std::vector<ShownPicture>& display,
                       const std::vector<YuvPicture>& pictures) {
  std::vector<std::vector<int>> groups(1);  // the broken B pictures, then each closing filler
  for (size_t i = 0; i < display.size(); ++i) {
    if (display[i].brokenLink) groups[0].push_back(static_cast<int>(i));
    if (display[i].closesSequence) groups.push_back({static_cast<int>(i)});
  }
  // Each bit of hidden takes out one group, bit 0 the broken B pictures. Counting up from 0 tries
  // the full list first; two groups give four choices. The shift needs fewer than 32 groups.
  for (uint32_t hidden = 0; hidden < (1u << groups.size()); ++hidden) {
    std::vector<bool> out(display.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      if (hidden >> g & 1) {
        for (int i : groups[g]) out[static_cast<size_t>(i)] = true;
      }
    }
    std::vector<int> shown;
    for (size_t i = 0; i < display.size(); ++i) {
      if (!out[i]) shown.push_back(static_cast<int>(i));
    }
    if (shown.size() != pictures.size()) continue;
    bool sizesMatch = true;
    for (size_t k = 0; k < shown.size(); ++k) {
      const ShownPicture& p = display[static_cast<size_t>(shown[k])];
      // Decoded pictures include the border, display entries do not.
      sizesMatch = sizesMatch && pictures[k].widthMb == p.widthMb + 2 * kBorderMb &&
                   pictures[k].heightMb == p.heightMb + 2 * kBorderMb;
    }
    if (sizesMatch) return shown;
  }
  return {};
}

}  // namespace

StreamLayout ReadLayout(const fs::path& m2v) {
  std::vector<uint8_t> bytes = ReadFileBytes(m2v);
  StreamLayout layout;
  std::vector<size_t> unitStarts;
  bool inPicture = false;  // slices seen since the last picture start code
  size_t unitStart = 0;
  for (size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) continue;
    uint8_t code = bytes[i + 3];
    bool slice = code >= kSliceFirst && code <= kSliceLast;
    // Only the first header after a slice moves unitStart. With slices up to byte 5000, a header
    // there and the picture start code at 5008, the new unit begins at 5000, so the header counts
    // towards the coming picture.
    if (!slice && inPicture) {
      unitStart = i;  // the next picture's data begins with this header
      inPicture = false;
    }
    if (code == kPictureStart) {
      unitStarts.push_back(unitStart);
      ++layout.pictures;
    }
    if (slice) inPicture = true;
    if (code == kSequenceHeader && layout.bitRate == 0 && i + 11 < bytes.size()) {
      layout.frameRate = FrameRate(bytes[i + 7] & 15);
      // The rate has 8 + 8 + 2 bits in units of 400 bit/s: bytes 0x0E and 0xA6 with low bits 00
      // give 14336 + 664 = 15000, or 6,000,000 bit/s.
      uint32_t rate =
          static_cast<uint32_t>(bytes[i + 8]) << 10 | bytes[i + 9] << 2 | bytes[i + 10] >> 6;
      layout.bitRate = 400.0 * rate;
      // The mask leaves out the marker bit; 5 + 5 bits remain, so 3 and 16 give 96 + 16 = 112.
      layout.vbvBufferSizeValue = (bytes[i + 10] & 0x1F) << 5 | bytes[i + 11] >> 3;
    }
  }
  // The end of the file closes the last unit, so bytes behind the last slice, such as an end code,
  // count towards the last picture.
  unitStarts.push_back(bytes.size());
  for (size_t k = 0; k + 1 < unitStarts.size(); ++k) {
    layout.pictureBits.push_back(8 * (unitStarts[k + 1] - unitStarts[k]));
  }
  return layout;
}

int VbvUnderflows(const StreamLayout& layout, double bufferBits) {
  if (layout.frameRate == 0) return layout.pictures;
  double fill = bufferBits, perPicture = layout.bitRate / layout.frameRate;
  int underflows = 0;
  // The buffer starts full; each picture leaves at once, then one picture period of bits flows in,
  // up to bufferBits. With 1,835,008 bits and 200,000 a period, a picture of 300,000 leaves
  // 1,735,008. An underflow empties the buffer and carries no debt to the next picture.
  for (size_t bits : layout.pictureBits) {
    if (static_cast<double>(bits) > fill) ++underflows;
    fill = std::min(bufferBits, std::max(0.0, fill - static_cast<double>(bits)) + perPicture);
  }
  return underflows;
}

std::vector<DecoderRun> RunDecoders(const fs::path& m2v, const fs::path& scratch) {
  std::vector<DecoderRun> runs;
  for (const Decoder& decoder : Decoders()) runs.push_back(decoder.run(m2v, scratch));
  return runs;
}

void ExpectNoComplaints(const std::vector<DecoderRun>& runs) {
  for (const DecoderRun& run : runs) EXPECT_EQ(run.complaints, "") << run.name;
}

void ExpectSamePictures(const std::vector<DecoderRun>& runs,
                        const std::vector<ShownPicture>& display) {
  std::vector<std::vector<int>> shown;
  for (const DecoderRun& run : runs) {
    EXPECT_TRUE(run.ran) << run.name << " failed: " << run.complaints;
    shown.push_back(Align(display, run.pictures));
    EXPECT_FALSE(shown.back().empty())
        << run.name << " shows " << run.pictures.size() << " pictures, not those of the "
        << display.size() << " in the stream in their order";
  }
  const std::vector<int>& reference = shown[0];
  for (size_t d = 1; d < runs.size(); ++d) {
    // Align returned one entry per picture, so k indexes both lists; a run that matched nothing
    // has failed above and is passed over here.
    for (size_t k = 0; k < shown[d].size(); ++k) {
      int entry = shown[d][k];
      const ShownPicture& p = display[static_cast<size_t>(entry)];
      if (p.brokenLink) continue;  // made up by a decoder that shows it
      SCOPED_TRACE(runs[d].name + ", shown picture " + std::to_string(k) + ", record " +
                   std::to_string(p.record));
      const YuvPicture& picture = runs[d].pictures[k];
      auto at = std::find(reference.begin(), reference.end(), entry);
      if (at == reference.end()) {  // the closing filler ffmpeg does not show: black
        EXPECT_EQ(PlaneDeviation(picture, 0, 0), 0);
        EXPECT_EQ(PlaneDeviation(picture, 1, 128), 0);
        continue;
      }
      const YuvPicture& ffmpeg = runs[0].pictures[static_cast<size_t>(at - reference.begin())];
      for (int plane = 0; plane < 3; ++plane) {
        // 50 dB leaves room for rounding differences, a mean squared difference of up to 0.65.
        EXPECT_GE(Psnr(picture, ffmpeg, plane), 50) << "plane " << plane;
      }
    }
  }
}

void ExpectFrameCountRead(const fs::path& m2v) {
  // The single quotes keep the shell from ending the command at the semicolon.
  CommandResult info = RunCommand("mediainfo '--Inform=Video;%FrameCount%' " + Quote(m2v));
  EXPECT_EQ(info.status, 0) << info.output;
  std::string count = info.output.substr(0, info.output.find_first_of("\r\n"));
  EXPECT_EQ(count, std::to_string(ReadLayout(m2v).pictures)) << "mediainfo's frame count";
}

void ExpectMkvmergeAccepts(const fs::path& m2v, const fs::path& wav, const fs::path& scratch) {
  CommandResult mkvmerge = RunCommand("mkvmerge -q -o " + Quote(scratch / "mkvmerge.mkv") + " " +
                                      Quote(m2v) + " " + Quote(wav));
  // mkvmerge exits with 1 on mere warnings, so those fail too.
  EXPECT_EQ(mkvmerge.status, 0) << "mkvmerge: " << mkvmerge.output;
}

// A raw video stream has no container timestamps, which Matroska needs for copied packets; +genpts
// generates them.
void ExpectFfmpegMuxes(const fs::path& m2v, const fs::path& wav, const fs::path& scratch) {
  CommandResult ffmpeg =
      RunCommand("ffmpeg -nostdin -y -v error -fflags +genpts -i " + Quote(m2v) + " -i " +
                 Quote(wav) + " -c copy " + Quote(scratch / "ffmpeg.mkv"));
  EXPECT_EQ(ffmpeg.status, 0) << "ffmpeg: " << ffmpeg.output;
}

// Only reports: underflows fail no test, but their number is kept in the test's properties.
void ReportVbv(const fs::path& m2v, const char* movie) {
  StreamLayout layout = ReadLayout(m2v);
  int underflows = VbvUnderflows(layout, 112.0 * 16384);
  std::cout << "VBV (" << movie << "): " << underflows << " of " << layout.pictures
            << " pictures underflow a buffer of 112 x 16384 bits at "
            << static_cast<long>(layout.bitRate) << " bit/s\n";
  ::testing::Test::RecordProperty("vbv_underflows", underflows);
}

}  // namespace reelout::mkdisc
