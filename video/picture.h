#pragma once
// Picture rewriting: the game's headerless macroblock rows become the slice layer of a
// standard picture, each row cut into three slices and the whole framed by a black border two
// macroblocks wide. Intra pictures go to the video file, predicted pictures (B pictures with
// forward prediction only) to the temporary file until the next reference picture is written.

#include "video/bit_reader.h"
#include "video/bit_writer.h"
#include "video/diagnostics.h"
#include "video/picture_fields.h"

namespace reelout {

enum class PictureKind { kIntra, kPredicted };

// What the picture operations work with; every member belongs to the video rewriter.
struct PictureContext {
  BitReader& reader;
  BitWriter& videoWriter;    // bound to the video file
  BitWriter& pendingWriter;  // bound to the temporary file of predicted pictures
  VideoDiagnostics& diagnostics;
  // The DC precision of the open sequence: set by the sequencer when a sequence opens, read by
  // every picture.
  int& activeDcPrecisionFlag;
};

// Border macroblocks: the first of a slice (after its start code) with the slice header's
// quantiser, and every later one. Intra pictures write to the video file, predicted ones to
// the temporary file.
void WriteBorderStart(PictureContext& context, PictureKind kind, int increment);
void WriteBorderNext(PictureContext& context, PictureKind kind);

// The record's picture data is at the reader; the picture header is written. Fields must be
// sanitized (SanitizedFields).
void RewriteIntraPicture(PictureContext& context, const PictureFields& fields);
void RewritePredictedPicture(PictureContext& context, const PictureFields& fields);
// A black intra picture of (widthMb + 4) by (heightMb + 4) macroblocks, one slice per row.
void WriteFillerPicture(PictureContext& context, int widthMb, int heightMb);
// Copies the temporary file to the end of the video file, then empties it.
void AppendPendingPictures(PictureContext& context);

}  // namespace reelout
