// Writing, then reading back: values chosen by the input. A kind's writer writes the value as
// it stands (nothing, when it has no code) and returns it; its reader returns what it reads.

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "fuzz/code_definitions.h"
#include "fuzz/code_round_trips.h"
#include "fuzz/element_coder.h"

namespace reelout::fuzz {
namespace {

using Writer = std::optional<int> (*)(ElementCoder&, uint16_t value);
using Reader = int (*)(ElementCoder&, uint16_t value);

// A code from a table with no look-up of its own (the rewriter only writes macroblock_type):
// read back by its definitions.
template <std::span<const VlcDefinition> (*kDefinitions)(), VlcCode (*kCode)(int)>
std::optional<int> WriteByDefinitions(ElementCoder& s, uint16_t value) {
  // Bits 0-4 of the value are the flags, so combinations no macroblock has come up too. They go
  // through CheckCodeOf like the others and are dropped only after it, by their empty code.
  int flags = value % 32;
  VlcCode code = kCode(flags);
  CheckCodeOf("macroblock_type", kDefinitions(), flags, code);
  if (code.length == 0) return std::nullopt;
  s.Put(code);
  return flags;
}
template <std::span<const VlcDefinition> (*kDefinitions)()>
int ReadByDefinitions(ElementCoder& s, uint16_t) {
  // The window is only looked at, so when no definition begins the bits nothing is consumed. The
  // -1 then differs from whatever was written, since flags run from 0 to 31.
  const VlcDefinition* def = DefinitionBeginning(kDefinitions(), s.reader.Window());
  if (!def) return -1;
  s.reader.SkipBits(def->length);
  return def->value;
}

std::optional<int> WriteIncrement(ElementCoder& s, uint16_t value) {
  // From 1 to 2048, as an increment of 0 does not exist. The large ones exercise the escapes, each
  // worth 33: 2048 is 62 escapes and then the code for 2.
  int increment = value % 2048 + 1;
  WriteMacroblockAddressIncrement(s.c, increment);
  return increment;
}
int ReadIncrement(ElementCoder& s, uint16_t) {
  return ReadMacroblockAddressIncrement(s.c);
}

std::optional<int> WritePattern(ElementCoder& s, uint16_t value) {
  int pattern = value % 128;  // past 63 there is no code
  VlcCode code = CodedBlockPatternCode(pattern);
  CheckCodeOf("coded_block_pattern", CodedBlockPatternDefinitions(), pattern, code);
  if (code.length == 0) return std::nullopt;
  s.Put(code);
  return pattern;
}
int ReadPattern(ElementCoder& s, uint16_t) {
  // Nine bits index the table whatever the code's own length, and only that length is then
  // skipped. An unknown code has length 0, so the skip moves nothing.
  VlcEntry e = kCodedBlockPatternLookup[s.reader.PeekBits(9)];
  s.reader.SkipBits(e.length);
  return e.length == 0 ? -1 : e.value;
}

std::optional<int> WriteMotion(ElementCoder& s, uint16_t value) {
  int magnitude = value % 32;  // past 16 there is no code
  CheckCodeOf("motion_code", MotionCodeDefinitions(), magnitude, MotionCode(magnitude));
  if (magnitude > 16) return std::nullopt;
  // Bit 5 is the sign: 37 gives -5, and 32 gives plain 0. The definitions hold magnitudes only, so
  // the check above comes before the sign is applied.
  int code = value & 32 ? -magnitude : magnitude;
  WriteMotionCode(s.c, code);
  return code;
}
int ReadMotion(ElementCoder& s, uint16_t) {
  return ReadMotionCode(s.c);
}

std::optional<int> WriteMotionDelta(ElementCoder& s, uint16_t value) {
  // From -256 to 255, which the table holds from index 0 to 511.
  int delta = value % 512 - 256;
  s.Put(kMotionDeltaCodes[static_cast<size_t>(delta + 256)]);
  return delta;
}
int ReadMotionDelta(ElementCoder& s, uint16_t) {
  int code = ReadMotionCode(s.c);
  // Code 0 has no residual behind it; reading one would eat into the next item.
  if (code == 0) return 0;
  // Each code covers 16 magnitudes and the residual picks one of them: code -3 with residual 5 is
  // 2 * 16 + 5 + 1, so -38. Code -16 with residual 15 reaches -256.
  int magnitude =
      (std::abs(code) - 1) * 16 + static_cast<int>(s.reader.ReadBits(kResidualBits)) + 1;
  return code < 0 ? -magnitude : magnitude;
}

// The size and a differential of that many bits, as size | differential << 4.
template <int kComponent>
std::optional<int> WriteDcSize(ElementCoder& s, uint16_t value) {
  int size = value % 16;  // past 11 there is no code
  VlcCode code = kComponent == 0 ? DcSizeLumaCode(size) : DcSizeChromaCode(size);
  CheckCodeOf("dct_dc_size", kComponent == 0 ? DcSizeLumaDefinitions() : DcSizeChromaDefinitions(),
              size, code);
  if (code.length == 0) return std::nullopt;
  // Compared only once the size is known to have a code, so the table is never indexed by a size
  // past 11.
  if (!Same(code, kDcSizeCodes[kComponent][static_cast<size_t>(size)])) {
    Fail("dct_dc_size %d: the table indexed by size is not the code", size);
  }
  // Only as many bits as the size allows are kept, so the number returned can differ from the
  // input: 0x00F3 is size 3 and differential 15 & 7 = 7, returned as 0x73. Size 0 leaves a
  // differential of 0 in no bits.
  int differential = (value >> 4) & ((1 << size) - 1);
  s.Put(code);
  s.writer.Put(static_cast<uint32_t>(differential), size);
  return size | differential << 4;
}
template <int kComponent>
int ReadDcSize(ElementCoder& s, uint16_t) {
  VlcEntry e = kComponent == 0 ? kDcSizeLumaWideLookup[s.reader.PeekBits(9)]
                               : kDcSizeChromaWideLookup[s.reader.PeekBits(10)];
  s.reader.SkipBits(e.length);
  // The size just decoded says how many bits the differential takes, so the code must be skipped
  // first.
  return e.value | static_cast<int>(s.reader.ReadBits(e.value)) << 4;
}

// (run, signed level) in one number.
int RunLevel(int run, int level) {
  // The mask keeps a negative level's sign bits out of the run: (2, -3) is 0x2FFD. The result is
  // never negative, which leaves -1 free to mean a failed read.
  return run << 12 | (level & 0xFFF);
}
// Writer and reader both ask this of the same value, so they agree on which form of the table is
// in use; the bits alone do not tell.
bool FirstOf(DctTable table, uint16_t value) {
  return table == DctTable::kB14 && (value & 0x2000) != 0;
}

// Bits 0-5 the run, 6-11 the level less 1, 12 the sign, 13 B.14's first coefficient: a pair
// without a code goes out escaped.
template <DctTable kTable>
std::optional<int> WriteDct(ElementCoder& s, uint16_t value) {
  int run = value & 63;
  int level = (value >> 6 & 63) + 1;
  bool negative = (value & 0x1000) != 0;
  bool first = FirstOf(kTable, value);
  std::optional<VlcCode> code = DctCode(kTable, run, level, first);
  auto defs = DctDefinitions(kTable);
  auto def = std::find_if(defs.begin(), defs.end(),
                          [&](const DctDefinition& d) { return d.run == run && d.level == level; });
  // As a block's first coefficient, (0, 1) has a shorter code of its own in B.14, so it is not
  // compared with the definition's code. It must still have both a code and a definition.
  bool firstForm = first && run == 0 && level == 1;
  if (code.has_value() != (def != defs.end()) ||
      (code && !firstForm && !Same(*code, {def->code, def->length}))) {
    Fail("%s (%d, %d): the writer's code is not the definitions'", DctName(kTable), run, level);
  }
  if (code) {
    s.Put(*code);
    s.writer.Put(negative, 1);
  } else {
    s.Put(DctEscape());
    s.writer.Put(static_cast<uint32_t>(run), 6);
    // The escaped level is 12 bits in two's complement, with no separate sign bit: -5 goes out as
    // 0xFFB.
    s.writer.Put(static_cast<uint32_t>(negative ? -level : level) & 0xFFF, 12);
  }
  return RunLevel(run, negative ? -level : level);
}
template <DctTable kTable>
int ReadDct(ElementCoder& s, uint16_t value) {
  bool first = FirstOf(kTable, value);
  uint64_t window = s.reader.Window();
  DctEntry e = LookUpDct(DctLookupFor(kTable, first), Top(window, 16));
  if (e.kind == DctKind::kEscape) {
    s.reader.SkipBits(DctEscape().length);
    int run = static_cast<int>(s.reader.ReadBits(6));
    // Shifting up and back down spreads bit 11 over the upper bits, so 0xFFB becomes -5 again.
    auto level = static_cast<int>(s.reader.ReadBits(12) << 20) >> 20;
    return RunLevel(run, level);
  }
  // The look-up entry gives the positions a coefficient advances and the bits to copy, not its
  // level. The definition beginning the same bits supplies run and level, and the two must agree:
  // run + 1 positions, and the code's length plus one sign bit.
  std::optional<DctDefinition> def = DctDefinitionBeginning(kTable, first, window);
  if (e.kind != DctKind::kCoefficient || !def || e.positions != def->run + 1 ||
      e.copyLength != def->length + 1) {
    return -1;
  }
  s.reader.SkipBits(def->length);
  return RunLevel(def->run, s.reader.ReadBits(1) ? -def->level : def->level);
}

std::optional<int> WriteEndOfBlock(ElementCoder& s, uint16_t value) {
  s.Put(DctEndOfBlock(value & 1 ? DctTable::kB15 : DctTable::kB14));
  return 0;
}
int ReadEndOfBlock(ElementCoder& s, uint16_t value) {
  // For B.14 this is the table for coefficients after the first: at the first position the same
  // bits would begin a coefficient instead.
  const DctLookup& lookup = value & 1 ? kDctB15Lookup : kDctB14NextLookup;
  DctEntry e = LookUpDct(lookup, s.reader.PeekBits(16));
  if (e.kind != DctKind::kEndOfBlock) return -1;
  s.reader.SkipBits(e.copyLength);
  return 0;
}

struct Kind {
  const char* name;
  Writer write;
  Reader read;
};
// An input byte picks the kind by its index here, so adding, removing or reordering entries
// changes what saved inputs mean.
constexpr Kind kKinds[] = {
    {"macroblock_address_increment", WriteIncrement, ReadIncrement},
    {"intra macroblock_type",
     WriteByDefinitions<IntraMacroblockTypeDefinitions, IntraMacroblockTypeCode>,
     ReadByDefinitions<IntraMacroblockTypeDefinitions>},
    {"B macroblock_type", WriteByDefinitions<BMacroblockTypeDefinitions, BMacroblockTypeCode>,
     ReadByDefinitions<BMacroblockTypeDefinitions>},
    {"coded_block_pattern", WritePattern, ReadPattern},
    {"motion_code", WriteMotion, ReadMotion},
    {"motion delta", WriteMotionDelta, ReadMotionDelta},
    {"luminance dct_dc_size", WriteDcSize<0>, ReadDcSize<0>},
    {"chrominance dct_dc_size", WriteDcSize<1>, ReadDcSize<1>},
    {"B.14 coefficient", WriteDct<DctTable::kB14>, ReadDct<DctTable::kB14>},
    {"B.15 coefficient", WriteDct<DctTable::kB15>, ReadDct<DctTable::kB15>},
    {"end_of_block", WriteEndOfBlock, ReadEndOfBlock},
};

struct Item {
  const Kind* kind;
  uint16_t value;
  int written;
  size_t start;  // in the bits written
};

}  // namespace

void ReplayCodes(std::span<const uint8_t> bytes) {
  ElementCoder out({}, MemoryFile(1));
  std::vector<Item> items;
  for (FuzzInput input(bytes.data(), bytes.size()); !input.Empty();) {
    const Kind& kind = kKinds[input.Byte() % std::size(kKinds)];
    uint16_t value = input.Little16();
    // Taken before the write, so it is also where the item before ends: a value without a code
    // writes nothing and leaves no gap.
    size_t start = out.WrittenBits();
    if (std::optional<int> written = kind.write(out, value)) {
      items.push_back({&kind, value, *written, start});
    }
  }
  // Must be taken before Written, which pads the last byte and would count the padding as part of
  // the last item.
  size_t end = out.WrittenBits();
  // Both coders use the same file in memory. Written has already returned the bytes in a vector,
  // and the new coder copies them before emptying the file.
  ElementCoder in(out.Written(), MemoryFile(1));
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    int read = item.kind->read(in, item.value);
    // The position is checked as well as the value, so a reader that returns the right number but
    // takes a bit too many or too few fails at its own item, not at a later one.
    size_t next = i + 1 < items.size() ? items[i + 1].start : end;
    if (read != item.written || in.reader.Position() != next) {
      Fail("%s %d written in %zu bits reads back as %d in %zu", item.kind->name, item.written,
           next - item.start, read, in.reader.Position() - item.start);
    }
  }
}

}  // namespace reelout::fuzz
