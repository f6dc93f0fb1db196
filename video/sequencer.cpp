#include "video/sequencer.h"

#include "video/game_syntax.h"
#include "video/headers.h"

namespace reelout {
namespace {

bool PicturesWait(const PictureContext& context) {
  return context.pendingWriter.File().Position() != 0;
}

void OpenSequence(SequencerState& state, PictureContext& context, bool isPal, int widthMb,
                  int heightMb) {
  state.sequenceOpen = true;
  if (context.videoWriter.File().Position() == 0) state.sequenceHeaderAtStart = true;
  WriteSequenceHeader(context.videoWriter, widthMb, heightMb, isPal);
}

// The reference picture after which the decoder shows the predicted pictures that wait: an
// intra picture header and a black picture, then the waiting pictures.
void CloseWithFiller(SequencerState& state, PictureContext& context, int widthMb, int heightMb) {
  WriteIntraPictureHeader(context.videoWriter, static_cast<uint32_t>(state.pendingCount),
                          context.activeDcPrecisionFlag);
  WriteFillerPicture(context, widthMb, heightMb);
  AppendPendingPictures(context);
  state.pendingCount = 0;
}

void SequencePredicted(SequencerState& state, PictureContext& context,
                       const PictureFields& fields) {
  WritePredictedPictureHeader(context.pendingWriter, static_cast<uint32_t>(state.pendingCount),
                              context.activeDcPrecisionFlag);
  RewritePredictedPicture(context, fields);
  ++state.pendingCount;
}

void SequenceIntra(SequencerState& state, PictureContext& context, bool isPal,
                   const PictureFields& fields, uint32_t k) {
  if (fields.widthMb != state.sequenceWidthMb || state.sequenceWidthMb == 0) {
    if (state.sequenceOpen) {
      // The filler is the closed sequence's last picture, in its DC precision; its width is
      // the other of the game's two widths.
      int fillerWidthMb = fields.widthMb == kWideWidthMb ? kNarrowWidthMb : kWideWidthMb;
      CloseWithFiller(state, context, fillerWidthMb, fields.heightMb);
    }
    context.activeDcPrecisionFlag = fields.dcPrecisionFlag ? 1 : 0;
    OpenSequence(state, context, isPal, fields.widthMb, fields.heightMb);
  }
  state.sequenceWidthMb = fields.widthMb;
  WriteGopHeader(context.videoWriter, k - static_cast<uint32_t>(state.pendingCount));
  WriteIntraPictureHeader(context.videoWriter, static_cast<uint32_t>(state.pendingCount),
                          context.activeDcPrecisionFlag);
  state.pendingCount = 0;
  RewriteIntraPicture(context, fields);
  if (PicturesWait(context)) AppendPendingPictures(context);
}

}  // namespace

void SequencePicture(SequencerState& state, PictureContext& context, bool isPal,
                     const PictureFields& rawFields, uint32_t k) {
  PictureFields fields = SanitizedFields(rawFields);
  if (fields.isPredicted) {
    SequencePredicted(state, context, fields);
  } else {
    SequenceIntra(state, context, isPal, fields, k);
  }
  state.lastWidthMb = fields.widthMb;
  state.lastHeightMb = fields.heightMb;
}

void FinishVideo(SequencerState& state, PictureContext& context, bool isPal, uint32_t n) {
  if (PicturesWait(context)) {
    // A movie of predicted records alone has opened no sequence; without one its pictures
    // could not be decoded at all.
    if (!state.sequenceOpen) {
      OpenSequence(state, context, isPal, state.lastWidthMb, state.lastHeightMb);
    }
    CloseWithFiller(state, context, state.lastWidthMb, state.lastHeightMb);
  }
  WriteSequenceEnd(context.videoWriter);
  // Without records there is no rate to state, and without a sequence header at byte 0 the
  // bytes there are not a bit rate.
  if (n > 0 && state.sequenceHeaderAtStart) {
    PatchBitRate(context.videoWriter, n);
  }
}

}  // namespace reelout
