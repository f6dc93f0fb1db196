#pragma once
// What players and muxers make of a written .m2v: every decoder shows the same pictures, the
// muxers take it, a prober counts its pictures right; and how a VBV model fares with it.

#include <filesystem>
#include <vector>

#include "tests/tools/decoders.h"
#include "tests/tools/expected_display.h"

namespace reelout::mkdisc {

// The stream as its headers say: pictures written and each one's share of the bits.
struct StreamLayout {
  int pictures = 0;
  std::vector<size_t> pictureBits;  // headers before a picture count with it
  double bitRate = 0;               // bit/s, from the first sequence header
  double frameRate = 0;
  int vbvBufferSizeValue = 0;
};
StreamLayout ReadLayout(const std::filesystem::path& m2v);

// Pictures whose bits a VBV buffer of `bufferBits`, filled at the stream's bit rate and full
// at the start, does not hold when the picture is decoded.
int VbvUnderflows(const StreamLayout& layout, double bufferBits);

// Every decoder of Decoders() on `m2v`, ffmpeg first.
std::vector<DecoderRun> RunDecoders(const std::filesystem::path& m2v,
                                    const std::filesystem::path& scratch);

// Every decoder ran to its end and shows `display` as ffmpeg does, picture for picture (PSNR
// of at least 50 dB), except that each may show or leave out the B pictures without a past
// reference and the filler that closes a sequence before a change of size.
void ExpectSamePictures(const std::vector<DecoderRun>& runs,
                        const std::vector<ShownPicture>& display);
// No decoder said a word about the stream.
void ExpectNoComplaints(const std::vector<DecoderRun>& runs);

// mediainfo counts the pictures written.
void ExpectFrameCountRead(const std::filesystem::path& m2v);

// mkvmerge puts the video and the sound into a Matroska file without a warning; ffmpeg too.
void ExpectMkvmergeAccepts(const std::filesystem::path& m2v, const std::filesystem::path& wav,
                           const std::filesystem::path& scratch);
void ExpectFfmpegMuxes(const std::filesystem::path& m2v, const std::filesystem::path& wav,
                       const std::filesystem::path& scratch);

// Prints the VBV underflows of the stream, for information.
void ReportVbv(const std::filesystem::path& m2v, const char* movie);

}  // namespace reelout::mkdisc
