/*
 * Models two reorderings of a movie's frame records: into coded order, where fillers join as
 * references, and back into display order, where one reference waits until the next arrives. Each
 * entry keeps its record index through both, and the flags set on the way decide what the final
 * filter drops.
 */
#include "tests/tools/expected_display.h"

namespace reelout::mkdisc {

namespace {

// The rewriter's output in coded order.
std::vector<ShownPicture> CodedOrder(const std::vector<RecordFields>& records) {
  std::vector<ShownPicture> coded, held;
  auto release = [&] {
    coded.insert(coded.end(), held.begin(), held.end());
    held.clear();
  };
  int sequenceWidth = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const RecordFields& r = records[i];
    ShownPicture picture{static_cast<int>(i), r.widthMb, r.heightMb};
    if (r.isPredicted) {
      held.push_back(picture);
      continue;
    }
    if (r.widthMb != sequenceWidth && sequenceWidth != 0) {
      // The filler takes the other of the widths 40 and 32 but the new record's height. It goes in
      // ahead of the held pictures, which need it as their later reference.
      coded.push_back({kFiller, r.widthMb == 40 ? 32 : 40, r.heightMb, true});
      release();
    }
    sequenceWidth = r.widthMb;
    coded.push_back(picture);
    release();
  }
  if (!held.empty()) {
    coded.push_back({kFiller, records.back().widthMb, records.back().heightMb});
    release();
  }
  return coded;
}

bool IsReference(const ShownPicture& p, const std::vector<RecordFields>& records) {
  return p.record == kFiller || !records[static_cast<size_t>(p.record)].isPredicted;
}

}  // namespace

std::vector<ShownPicture> DisplayOrder(const std::vector<RecordFields>& records) {
  std::vector<ShownPicture> shown;
  std::vector<ShownPicture> coded = CodedOrder(records);
  // Points into coded, which must stay unchanged while the loop runs.
  const ShownPicture* waiting = nullptr;  // the reference picture not yet shown
  int references = 0;
  for (const ShownPicture& p : coded) {
    if (IsReference(p, records)) {
      if (waiting) shown.push_back(*waiting);
      waiting = &p;
      ++references;
    } else {
      shown.push_back(p);
      // With the records predicted, intra, the coded order is 1, 0: record 0 arrives after only
      // one reference.
      shown.back().brokenLink = references < 2;
    }
  }
  if (waiting) shown.push_back(*waiting);
  return shown;
}

std::vector<ShownPicture> ExpectedDisplay(const std::vector<RecordFields>& records) {
  std::vector<ShownPicture> shown;
  for (const ShownPicture& p : DisplayOrder(records)) {
    if (!p.brokenLink && !p.closesSequence) shown.push_back(p);
  }
  return shown;
}

}  // namespace reelout::mkdisc
