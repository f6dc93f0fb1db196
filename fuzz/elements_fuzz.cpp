// The fused copies against the element operations they stand for. The picture rewrite copies a
// macroblock's blocks in one run (CopyIntraBlocks, CopyPredictedCodedMacroblock); the element
// operations (the DC copies and re-codes, Decode_Intra_Block, CopyCodedBlockPattern,
// Decode_Non_Intra_Block) take one element at a time, plainly. Over the same bits, from the
// same predictors, both must write the same bits, consume the same bits, leave the same
// predictors and report the same diagnostics.
//
// Input: options (bit 0 a predicted macroblock, else an intra one; bit 1 its DC re-coded; bit
// 2 10-bit DC precision), the quantiser (bits 0-4), the three DC predictors and the two motion
// predictors (16 bits each, signed), then the picture data.

#include <algorithm>
#include <array>

#include "fuzz/element_coder.h"
#include "fuzz/fuzz_input.h"
#include "video/macroblock.h"

namespace reelout::fuzz {
namespace {

struct Start {
  bool predicted;
  bool recode;
  int dcReset;
  int quantiser;
  std::array<int32_t, 3> dc;
  std::array<int32_t, 2> motion;
};

// One side, from the same predictors as the other.
void SetPredictors(ElementCoder& s, const Start& start) {
  s.c.dcReset = start.dcReset;
  s.c.dcPredictor = start.dc;
  s.c.motionPredictor = start.motion;
}

void IntraElements(ElementCoder& s, bool recode) {
  for (int block = 0; block < 6; ++block) {
    int component = block < 4 ? 0 : block - 3;
    bool first = block == 0 || block >= 4;
    if (recode && first) {
      component == 0 ? RecodeLumaDc(s.c) : RecodeChromaDc(s.c, component);
    } else {
      component == 0 ? CopyLumaDc(s.c) : CopyChromaDc(s.c, component);
    }
    Decode_Intra_Block(s.c);
  }
}

// The vector as CopyPredictedCodedMacroblock writes it, then the pattern and blocks element by
// element. Which macroblock_type goes out depends on the pattern after the vector, found on a
// copy of the reader that reports to nobody.
void PredictedElements(ElementCoder& s, int quantiser) {
  LookAhead ahead(s.reader);
  for (int i = 0; i < 4; ++i) ReadMotionCode(ahead.c);
  VlcEntry pattern = kCodedBlockPatternLookup[ahead.reader.PeekBits(9)];
  BitField head;
  if (pattern.length == 0 || pattern.value == 0) {
    VlcCode type = BMacroblockTypeCode(kMacroblockMotionForward);
    head.Append(type.code, type.length);
    CopyMotionVector(s.c, head);
    if (pattern.length == 0) {
      CopyCodedBlockPattern(s.c);  // reports the unknown code, consumes nothing
    } else {
      s.reader.SkipBits(pattern.length);
    }
    return;
  }
  VlcCode type =
      BMacroblockTypeCode(kMacroblockQuant + kMacroblockMotionForward + kMacroblockPattern);
  head.Append(type.code, type.length);
  head.Append(static_cast<uint32_t>(quantiser), 5);
  CopyMotionVector(s.c, head);
  for (int coded = CopyCodedBlockPattern(s.c); coded != 0; coded &= coded - 1) {
    Decode_Non_Intra_Block(s.c);
  }
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  uint8_t options = input.Byte();
  Start start{(options & 1) != 0, (options & 2) != 0, options & 4 ? 512 : 128, 0, {}, {}};
  start.quantiser = std::max(1, input.Byte() & 31);
  for (int32_t& dc : start.dc) dc = static_cast<int16_t>(input.Little16());
  for (int32_t& m : start.motion) m = static_cast<int16_t>(input.Little16());
  std::span<const uint8_t> bits = input.Rest();
  ElementCoder fused(bits, MemoryFile(0));
  ElementCoder elements(bits, MemoryFile(1));
  SetPredictors(fused, start);
  SetPredictors(elements, start);
  if (start.predicted) {
    CopyPredictedCodedMacroblock(fused.c, BitField{}, start.quantiser);
    PredictedElements(elements, start.quantiser);
  } else {
    CopyIntraBlocks(fused.c, start.recode);
    IntraElements(elements, start.recode);
  }

  if (fused.reader.Position() != elements.reader.Position()) {
    Fail("the fused copy consumed %zu bits, the elements %zu", fused.reader.Position(),
         elements.reader.Position());
  }
  if (fused.c.dcPredictor != elements.c.dcPredictor) Fail("the DC predictors differ");
  if (fused.c.motionPredictor != elements.c.motionPredictor) Fail("the motion predictors differ");
  if (fused.diagnostics.TakeTally().counts != elements.diagnostics.TakeTally().counts) {
    Fail("the diagnostics differ");
  }
  size_t fusedBits = fused.WrittenBits(), elementBits = elements.WrittenBits();
  if (fusedBits != elementBits || fused.Written() != elements.Written()) {
    Fail("the fused copy wrote %zu bits, the elements %zu, not the same", fusedBits, elementBits);
  }
  return 0;
}
