#include "video/sequencer.h"

#include "video/headers.h"

namespace reelout {
namespace {

bool PicturesWait(const PictureContext& context) {
  return context.pendingWriter.File().Position() != 0;
}

// A group that opens a movie after predicted records has B pictures without a forward
// reference: the decoder is told so.
bool BrokenLink(const SequencerState& state) {
  return !state.sequenceOpen && state.pendingCount > 0;
}

void OpenSequence(SequencerState& state, PictureContext& context, bool isPal, int widthMb,
                  int heightMb) {
  state.sequenceOpen = true;
  state.sequenceWidthMb = widthMb;
  state.sequenceHeightMb = heightMb;
  if (context.videoWriter.File().Position() == 0) state.sequenceHeaderAtStart = true;
  WriteSequenceHeader(context.videoWriter, widthMb, heightMb, isPal);
}

// The reference picture after which the decoder shows the predicted pictures that wait, in
// a group of its own whose first picture in display order is record t: a black picture of the
// open sequence's size and DC precision, then the waiting pictures.
void CloseWithFiller(SequencerState& state, PictureContext& context, uint32_t t, bool brokenLink) {
  WriteGopHeader(context.videoWriter, t - static_cast<uint32_t>(state.pendingCount), brokenLink);
  WriteIntraPictureHeader(context.videoWriter, static_cast<uint32_t>(state.pendingCount),
                          context.activeDcPrecisionFlag);
  WriteFillerPicture(context, state.sequenceWidthMb, state.sequenceHeightMb);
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
  bool brokenLink = BrokenLink(state);
  // A sequence without columns is never taken as open, as before a sequence of any size.
  if (!state.sequenceOpen || state.sequenceWidthMb == 0 ||
      fields.widthMb != state.sequenceWidthMb || fields.heightMb != state.sequenceHeightMb) {
    if (state.sequenceOpen) {
      // A new size needs a new video sequence: the open one ends with its filler and an end
      // code.
      CloseWithFiller(state, context, k, false);
      WriteSequenceEnd(context.videoWriter);
    }
    context.activeDcPrecisionFlag = fields.dcPrecisionFlag ? 1 : 0;
    OpenSequence(state, context, isPal, fields.widthMb, fields.heightMb);
  }
  WriteGopHeader(context.videoWriter, k - static_cast<uint32_t>(state.pendingCount), brokenLink);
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
    bool brokenLink = BrokenLink(state);
    // A movie of predicted records alone has opened no sequence; without one its pictures
    // could not be decoded at all.
    if (!state.sequenceOpen) {
      OpenSequence(state, context, isPal, state.lastWidthMb, state.lastHeightMb);
    }
    CloseWithFiller(state, context, n, brokenLink);
  }
  WriteSequenceEnd(context.videoWriter);
  // Without records there is no rate to state, and without a sequence header at byte 0 the
  // bytes there are not a bit rate.
  if (n > 0 && state.sequenceHeaderAtStart) {
    PatchBitRate(context.videoWriter, n);
  }
}

}  // namespace reelout
