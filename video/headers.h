#pragma once
// The stream headers that the game's pictures lack: sequence header with its extensions, group
// of pictures, intra and predicted picture headers, sequence end, and the bit rate patched into
// the first sequence header at the end of a movie.
//
// Start codes and fixed byte strings go through BitWriter::WriteBytes; every header ends on a
// byte boundary. Each goes to the file that the writer is bound to.

#include <cstdint>

#include "video/bit_writer.h"

namespace reelout {

// The picture (border included) is widthMb + 4 by heightMb + 4 macroblocks; both at most 127.
void WriteSequenceHeader(BitWriter& writer, int widthMb, int heightMb, bool isPal);
// t: the number, in display order within the movie, of the group's first picture.
// brokenLink: its B pictures before the first reference picture have no forward reference.
void WriteGopHeader(BitWriter& writer, uint32_t t, bool brokenLink);
void WriteIntraPictureHeader(BitWriter& writer, uint32_t temporalReference,
                             int activeDcPrecisionFlag);
void WritePredictedPictureHeader(BitWriter& writer, uint32_t temporalReference,
                                 int activeDcPrecisionFlag);
void WriteSequenceEnd(BitWriter& writer);

// The average bit rate of the whole file for n pictures, in units of 400 bit/s, as
// bit_rate_value allows it (1 ... 2^18 - 1).
uint32_t AverageBitRateValue(uint64_t fileSize, uint32_t n);
// Overwrites bytes 8 to 11 of the writer's file (the first sequence header's bit rate and the
// fields that share its bytes); the file's length is its write position. The caller makes sure that
// a sequence header lies at byte 0 and that n is not 0. Leaves the position at the file's end.
void PatchBitRate(BitWriter& writer, uint32_t n);

}  // namespace reelout
