#include "video/headers.h"

#include <array>

#include <algorithm>

#include "video/game_syntax.h"
#include "video/quantiser_matrices.h"

namespace reelout {
namespace {

constexpr uint8_t kSequenceHeaderCode[] = {0x00, 0x00, 0x01, 0xB3};
constexpr uint8_t kGroupStartCode[] = {0x00, 0x00, 0x01, 0xB8};
constexpr uint8_t kPictureStartCode[] = {0x00, 0x00, 0x01, 0x00};
constexpr uint8_t kSequenceEndCode[] = {0x00, 0x00, 0x01, 0xB7};

// The non-intra quantiser matrix as the sequence header carries it.
constexpr std::array<uint8_t, 64> kNonIntraQuantiserMatrix = InTransmissionOrder(kNonIntraMatrix);
static_assert(kNonIntraQuantiserMatrix[39] == 25 && kNonIntraQuantiserMatrix[48] == 25);

// Main profile at Main level, progressive 4:2:0, no size or bit rate extensions, low_delay 0.
constexpr uint8_t kSequenceExtension[] = {0x00, 0x00, 0x01, 0xB5, 0x14,
                                          0x8A, 0x00, 0x01, 0x00, 0x00};
// sequence_display_extension up to the display size: video_format PAL (0x23) or NTSC (0x25),
// colour description BT.470-2 System B, G for primaries, transfer and matrix.
constexpr uint8_t kDisplayExtensionPal[] = {0x00, 0x00, 0x01, 0xB5, 0x23, 0x05, 0x05, 0x05};
constexpr uint8_t kDisplayExtensionNtsc[] = {0x00, 0x00, 0x01, 0xB5, 0x25, 0x05, 0x05, 0x05};

// picture_coding_extension: f_codes (intra: none; predicted: forward 5, 5), intra_dc_precision
// 0 or 2, frame picture, frame_pred_frame_dct, intra_vlc_format 1, progressive.
constexpr uint8_t kIntraCodingExtension8Bit[] = {0x00, 0x00, 0x01, 0xB5, 0x8F,
                                                 0xFF, 0xF3, 0x49, 0x80};
constexpr uint8_t kIntraCodingExtension10Bit[] = {0x00, 0x00, 0x01, 0xB5, 0x8F,
                                                  0xFF, 0xFB, 0x49, 0x80};
constexpr uint8_t kPredictedCodingExtension8Bit[] = {0x00, 0x00, 0x01, 0xB5, 0x85,
                                                     0x5F, 0xF3, 0x49, 0x80};
constexpr uint8_t kPredictedCodingExtension10Bit[] = {0x00, 0x00, 0x01, 0xB5, 0x85,
                                                      0x5F, 0xFB, 0x49, 0x80};

constexpr uint32_t kPlaceholderBitRateWide = 21120;  // 8 448 000 bit/s
constexpr uint32_t kPlaceholderBitRate = 17280;      // 6 912 000 bit/s
constexpr uint32_t kVbvBufferSizeValue = 112;        // 1 835 008 bits, the Main Level maximum
constexpr uint32_t kMaxBitRateValue = (1u << 18) - 1;

// bit_rate_value, marker_bit, vbv_buffer_size_value, constrained_parameters_flag 0,
// load_intra_quantiser_matrix 0, load_non_intra_quantiser_matrix 1: the sequence header's
// bytes 8 to 11.
void PutBitRateWord(BitWriter& writer, uint32_t bitRateValue) {
  writer.Put(bitRateValue, 18);
  writer.Put(1, 1);
  writer.Put(kVbvBufferSizeValue, 10);
  writer.Put(0b001, 3);
}

uint32_t SampleCount(int macroblocks) {
  return static_cast<uint32_t>(macroblocks + 4) * 16;
}

}  // namespace

void WriteSequenceHeader(BitWriter& writer, int widthMb, int heightMb, bool isPal) {
  uint32_t width = SampleCount(widthMb) & 0xFFF;
  uint32_t height = SampleCount(heightMb) & 0xFFF;
  bool wide = widthMb == kWideWidthMb;
  writer.ResetWriter();
  writer.WriteBytes(kSequenceHeaderCode);
  writer.Put(width, 12);
  writer.Put(height, 12);
  writer.Put(wide ? 1 : 2, 4);   // square samples, or 4:3 display
  writer.Put(isPal ? 3 : 4, 4);  // 25 Hz, or 30000/1001 Hz
  PutBitRateWord(writer, wide ? kPlaceholderBitRateWide : kPlaceholderBitRate);
  writer.WriteBytes(kNonIntraQuantiserMatrix.data(), kNonIntraQuantiserMatrix.size());
  writer.WriteBytes(kSequenceExtension);
  writer.ResetWriter();
  writer.WriteBytes(isPal ? kDisplayExtensionPal : kDisplayExtensionNtsc);
  writer.Put(width, 14);
  writer.Put(1, 1);
  writer.Put(height, 14);
  writer.Put(0, 3);
}

void WriteGopHeader(BitWriter& writer, uint32_t t, bool brokenLink) {
  // The time code counts 30 pictures a second in every edition.
  writer.WriteBytes(kGroupStartCode);
  writer.ResetWriter();
  writer.Put(0, 1);                    // drop_frame_flag
  writer.Put((t / 108000) & 0x1F, 5);  // hours
  writer.Put((t % 108000) / 1800, 6);  // minutes
  writer.Put(1, 1);                    // marker_bit
  writer.Put((t % 1800) / 30, 6);      // seconds
  writer.Put(t % 30, 6);               // pictures
  writer.Put(0, 1);                    // closed_gop
  writer.Put(brokenLink ? 1 : 0, 1);   // broken_link
  writer.Put(0, 5);
}

void WriteIntraPictureHeader(BitWriter& writer, uint32_t temporalReference,
                             int activeDcPrecisionFlag) {
  writer.ResetWriter();
  writer.WriteBytes(kPictureStartCode);
  writer.Put(temporalReference % 1024, 10);
  writer.Put(1, 3);        // picture_coding_type: intra
  writer.Put(0xFFFF, 16);  // vbv_delay
  writer.Put(0, 3);        // extra_bit_picture, 2 zero bits
  writer.WriteBytes(activeDcPrecisionFlag ? kIntraCodingExtension10Bit : kIntraCodingExtension8Bit);
}

void WritePredictedPictureHeader(BitWriter& writer, uint32_t temporalReference,
                                 int activeDcPrecisionFlag) {
  writer.ResetWriter();
  writer.WriteBytes(kPictureStartCode);
  writer.Put(temporalReference % 1024, 10);
  writer.Put(3, 3);        // picture_coding_type: bidirectionally predictive
  writer.Put(0xFFFF, 16);  // vbv_delay
  writer.Put(0x77, 8);     // full_pel and f_code 7, forward and backward
  writer.Put(0, 3);        // extra_bit_picture, 2 zero bits
  writer.WriteBytes(activeDcPrecisionFlag ? kPredictedCodingExtension10Bit
                                          : kPredictedCodingExtension8Bit);
}

void WriteSequenceEnd(BitWriter& writer) {
  writer.WriteBytes(kSequenceEndCode);
}

uint32_t AverageBitRateValue(uint64_t fileSize, uint32_t n) {
  // One picture lasts 1 / 29.97 s and bit_rate_value counts 400 bit/s, in every edition; the
  // order of the operations decides the last digit, as in 5993 for 10 000 000 bytes in 1000.
  double bits = static_cast<double>(fileSize * 8);
  double rate = bits / (n * 0.033366700033366704) * 0.0025;
  if (!(rate >= 1)) return 1;  // 0 is forbidden, and so is nothing at all
  if (rate >= kMaxBitRateValue) return kMaxBitRateValue;
  return static_cast<uint32_t>(rate);
}

void PatchBitRate(BitWriter& writer, uint32_t n) {
  writer.ResetWriter();
  OutputFile& file = writer.File();
  uint64_t size = file.Position();
  file.Seek(8);
  PutBitRateWord(writer, AverageBitRateValue(size, n));
  writer.Drain();
  file.Seek(size);
}

}  // namespace reelout
