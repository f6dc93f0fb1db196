// The variable-length codes and the audio chunk header, both ways between the readers and the
// writers that share their tables. The look-up tables that read are built from the same
// definitions as the tables that write, so each side must give back exactly what the other
// took. A back-reference of the sound's packing is held to the bounds the packer keeps to.
//
// Input: a 16-byte audio chunk header, the two bytes of a back-reference, then bits (at most
// kMaxBytes). Read forward, the bits are 4-bit selectors, each followed by the codes it names,
// read as the rewriter reads them: every code accepted must be one of its table's definitions,
// and written again by the writers it must give back the bits consumed; a code rejected must
// begin no definition, and ends the reading. Read again as 3-byte items (kind, then a 16-bit
// value), the same bytes are values that the writers write and the readers must read back,
// each in the bits it was written in.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "audio/audio_chunk.h"
#include "audio/unpack.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/output_bytes.h"
#include "video/macroblock.h"

namespace reelout::fuzz {
namespace {

constexpr size_t kMaxBytes = 4096;  // fewer escapes than the reader caps an increment at
constexpr int kMaxBlockCodes = 64;
constexpr int kEscapeFieldBits = 18;  // run and level after the escape
constexpr int kResidualBits = 4;      // motion_residual of f_code 5

// ---------------------------------------------------------------------------------------------
// The chunk header: parsed against a plain little-endian model, and written back.

void CheckChunkHeader(const std::array<uint8_t, kChunkHeaderSize>& raw) {
  FuzzInput model(raw.data(), raw.size());
  ChunkHeader expected{model.Little32(), static_cast<int32_t>(model.Little32()),
                       static_cast<int32_t>(model.Little32()),
                       static_cast<int32_t>(model.Little32())};
  ChunkHeader read = ReadChunkHeader(raw.data());
  if (read.wavType != expected.wavType || read.payloadLength != expected.payloadLength ||
      read.ac3End != expected.ac3End || read.ac3Length != expected.ac3Length) {
    Fail("the chunk header read is not the bytes' little-endian fields");
  }
  for (const ChunkHeader& header : {read, expected}) {
    std::vector<uint8_t> written;
    AppendChunkHeader(header, written);
    if (!std::equal(written.begin(), written.end(), raw.begin(), raw.end())) {
      Fail("the chunk header written (%zu bytes) is not the one read", written.size());
    }
  }
}

// The bounds that the packer keeps to must hold every back-reference that the unpacker takes
// from its two bytes: after MaxDistance() bytes that are not zero it copies no more than
// MaxLength() bytes, and none from before the output's start (which reads as zeros).
void CheckBackReference(uint8_t control, uint8_t low) {
  for (const BackReferenceSplit& split : {kCompressionType1, kCompressionType2}) {
    size_t before = split.MaxDistance();
    const uint8_t packed[] = {kLongFill,
                              static_cast<uint8_t>(before),
                              static_cast<uint8_t>(before >> 8),
                              1,
                              static_cast<uint8_t>(control | kBackReferenceFlag),
                              low,
                              kEndItem};
    std::vector<uint8_t> out(before + split.MaxLength() + 1);
    size_t length = Unpack(split, packed, sizeof packed, out.data(), out.size()) - before;
    auto copied =
        static_cast<size_t>(std::count(out.begin() + static_cast<ptrdiff_t>(before),
                                       out.begin() + static_cast<ptrdiff_t>(before + length), 1));
    if (length < kMinBackReference || length > split.MaxLength() || copied != length) {
      Fail(
          "the back-reference 0x%02x 0x%02x copies %zu bytes, %zu from the output, past the "
          "bounds %zu and %zu",
          control | kBackReferenceFlag, low, length, copied, split.MaxLength(), before);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Helpers over the definitions.

// The first n bits of window, as a code word.
uint32_t Top(uint64_t window, int n) {
  return n == 0 ? 0 : static_cast<uint32_t>(window >> (64 - n));
}

const VlcDefinition* DefinitionBeginning(std::span<const VlcDefinition> defs, uint64_t window) {
  for (const VlcDefinition& def : defs) {
    if (Top(window, def.length) == def.code) return &def;
  }
  return nullptr;
}

const VlcDefinition* DefinitionOf(std::span<const VlcDefinition> defs, int value) {
  for (const VlcDefinition& def : defs) {
    if (def.value == value) return &def;
  }
  return nullptr;
}

bool Same(VlcCode a, VlcCode b) {
  return a.length == b.length && (a.length == 0 || a.code == b.code);
}

// The writer's code for a value must be its definition's, or nothing without one.
void CheckCodeOf(const char* what, std::span<const VlcDefinition> defs, int value, VlcCode code) {
  const VlcDefinition* def = DefinitionOf(defs, value);
  VlcCode expected = def ? VlcCode{def->code, def->length} : VlcCode{0, 0};
  if (!Same(code, expected)) {
    Fail("%s %d: the writer gives %d bits 0x%x, the definitions %d bits 0x%x", what, value,
         code.length, code.code, expected.length, expected.code);
  }
}

// A code word that the reader rejects must begin no definition.
void Rejected(const char* what, bool begun) {
  if (begun) Fail("%s: the reader rejects a code word of its definitions", what);
}

const DctLookup& DctLookupFor(DctTable table, bool first) {
  if (table == DctTable::kB15) return kDctB15Lookup;
  return first ? kDctB14FirstLookup : kDctB14NextLookup;
}

const char* DctName(DctTable table) {
  return table == DctTable::kB14 ? "B.14" : "B.15";
}

// The (run, level) definition whose code word begins window; first: B.14's first coefficient,
// whose (0, 1) is '1'.
std::optional<DctDefinition> DctDefinitionBeginning(DctTable table, bool first, uint64_t window) {
  if (first) {
    VlcCode one = *DctCode(DctTable::kB14, 0, 1, true);
    if (Top(window, one.length) == one.code) return DctDefinition{0, 1, one.code, one.length};
  }
  for (const DctDefinition& def : DctDefinitions(table)) {
    bool firstForm = first && def.run == 0 && def.level == 1;
    if (!firstForm && Top(window, def.length) == def.code) return def;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// A reader over bits and a writer into memory, with the context the element operations need.

OutputFile& MemoryFile(int which) {
  static std::array<OutputFile, 2> files;
  static bool made = files[0].CreateTemporary(kInMemory) && files[1].CreateTemporary(kInMemory);
  if (!made) Fail("no file in memory");
  return files[static_cast<size_t>(which)];
}

struct Coder {
  Coder(std::span<const uint8_t> bits, OutputFile& file)
      : data(bits.begin(), bits.end()),
        diagnostics(DiscardedStream(), DiscardedStream()),
        c(reader, writer, diagnostics) {
    data.resize(bits.size() + kReadPadding);
    reader.StartReading(data.data(), 0, data.data() + bits.size());
    file.Empty();
    writer.Start(file);
  }
  size_t WrittenBits() const {
    return static_cast<size_t>(writer.File().Position()) * 8 +
           static_cast<size_t>(writer.Pending());
  }
  void Put(VlcCode code) { writer.Put(code.code, code.length); }
  // The next n bits as they stand, consumed and written again.
  void Copy(int n) { writer.Put(reader.ReadBits(n), n); }
  // What was written, the partial last byte padded with zeros.
  std::vector<uint8_t> Written() {
    writer.FlushBits();
    return OutputBytes(writer.File());
  }

  std::vector<uint8_t> data;
  BitReader reader;
  BitWriter writer;
  VideoDiagnostics diagnostics;
  ElementContext c;
};

// ---------------------------------------------------------------------------------------------
// Reading, then writing again: the codes accepted.

class Echo {
 public:
  explicit Echo(std::span<const uint8_t> bits) : s_(bits, MemoryFile(0)) {}

  // Selectors and their codes, until a code is rejected or the bits run out.
  void Run() {
    while (!s_.reader.AtLimit() && Code(static_cast<int>(s_.reader.PeekBits(4)))) {
    }
    Compare();
  }

 private:
  // Marks where an element begins in both streams, for the report; the element before must
  // have been written in the bits it was read in.
  void Mark(const char* what) {
    CheckLengths();
    marks_.push_back({what, s_.reader.Position()});
  }
  void CheckLengths() const {
    if (s_.WrittenBits() == s_.reader.Position()) return;
    Fail("%s: %zu bits consumed in all, %zu written", marks_.empty() ? "?" : marks_.back().what,
         s_.reader.Position(), s_.WrittenBits());
  }

  bool Code(int selector) {
    Mark("a selector");
    s_.Copy(4);
    switch (selector) {
      case 0:
        return Increment(s_.c) >= 0;
      case 1:
        return Increments();
      case 2:
        return Lookup("coded_block_pattern", kCodedBlockPatternLookup, 9,
                      CodedBlockPatternDefinitions(), CodedBlockPatternCode, false);
      case 3:
        return Lookup("dct_dc_size_luminance", kDcSizeLumaWideLookup, 9, DcSizeLumaDefinitions(),
                      DcSizeLumaCode, true);
      case 4:
        return Lookup("dct_dc_size_chrominance", kDcSizeChromaWideLookup, 10,
                      DcSizeChromaDefinitions(), DcSizeChromaCode, true);
      case 5:
        return Motion().has_value();
      case 6:
        return MotionDelta();
      case 7:
        return Block(DctTable::kB14);
      case 8:
        return Block(DctTable::kB15);
      default:
        return Code(selector - 9);  // the common kinds twice as often
    }
  }

  // One increment with its escapes; -1 when rejected.
  int Increment(ElementContext& c) {
    Mark("macroblock_address_increment");
    size_t start = s_.reader.Position();
    int increment = ReadMacroblockAddressIncrement(c);
    size_t read = s_.reader.Position() - start;
    if (increment < 0) {
      // The escapes before a rejected code word are consumed all the same.
      for (size_t i = 0; i < read / 11; ++i) s_.Put(MacroblockEscapeCode());
      Rejected("macroblock_address_increment",
               DefinitionBeginning(MacroblockAddressIncrementDefinitions(), s_.reader.Window()) !=
                   nullptr);
      return -1;
    }
    // Each escape stands for 33; the code word after them must be its definition's.
    size_t last = start + static_cast<size_t>((increment - 1) / 33) * 11;
    const VlcDefinition* def =
        DefinitionBeginning(MacroblockAddressIncrementDefinitions(), s_.reader.BitsAt(last));
    if (!def || def->value != (increment - 1) % 33 + 1 ||
        last + static_cast<size_t>(def->length) != start + read) {
      Fail("macroblock_address_increment %d is not its definitions'", increment);
    }
    size_t before = s_.WrittenBits();
    WriteMacroblockAddressIncrement(s_.c, increment);
    if (s_.WrittenBits() - before != read) {
      Fail("macroblock_address_increment %d written in %zu bits, read in %zu", increment,
           s_.WrittenBits() - before, read);
    }
    return increment;
  }

  // The pair look must read what two single reads read, and stop where they stop.
  bool Increments() {
    BitReader ahead = s_.reader;
    BitWriter nowhere;
    VideoDiagnostics silent(DiscardedStream(), DiscardedStream());
    ElementContext peek(ahead, nowhere, silent);
    IncrementPair pair = ReadMacroblockAddressIncrementPair(peek);
    int first = Increment(s_.c);
    int second = first < 0 ? -1 : Increment(s_.c);
    if (pair.first != first || pair.second != second || ahead.Position() != s_.reader.Position()) {
      Fail("the pair of increments reads %d, %d, to bit %zu; one at a time %d, %d, to bit %zu",
           pair.first, pair.second, ahead.Position(), first, second, s_.reader.Position());
    }
    return second >= 0;
  }

  // A code read by one look; a DC size's differential follows it, copied as it stands.
  template <size_t N>
  bool Lookup(const char* what, const std::array<VlcEntry, N>& lookup, int width,
              std::span<const VlcDefinition> defs, VlcCode (*code)(int), bool differential) {
    Mark(what);
    uint64_t window = s_.reader.Window();
    VlcEntry e = lookup[Top(window, width)];
    if (e.length == 0) {
      Rejected(what, DefinitionBeginning(defs, window) != nullptr);
      return false;
    }
    const VlcDefinition* def = DefinitionBeginning(defs, window);
    if (!def || def->value != e.value || def->length != e.length) {
      Fail("%s: the look-up reads %d in %d bits, the definitions do not", what, e.value, e.length);
    }
    s_.reader.SkipBits(e.length);
    s_.Put(code(e.value));
    if (differential) s_.Copy(e.value);
    return true;
  }

  // One motion code with its sign, written again; nothing when rejected.
  std::optional<int> Motion() {
    Mark("motion_code");
    uint64_t window = s_.reader.Window();
    if (kMotionCodeLookup[Top(window, 11)].length == 0) {
      Rejected("motion_code", DefinitionBeginning(MotionCodeDefinitions(), window) != nullptr);
      return std::nullopt;
    }
    int code = ReadMotionCode(s_.c);
    const VlcDefinition* def = DefinitionBeginning(MotionCodeDefinitions(), window);
    if (!def || def->value != std::abs(code)) Fail("motion_code %d is not its definition's", code);
    if (code != 0 && static_cast<int>(Top(window << def->length, 1)) != (code < 0)) {
      Fail("motion_code %d has the other sign", code);
    }
    WriteMotionCode(s_.c, code);
    return code;
  }

  // A motion code and its residual: the bits must be the code of the vector's delta of f_code
  // 5, in the range that has a code of its own.
  bool MotionDelta() {
    BitReader start = s_.reader;
    std::optional<int> code = Motion();
    if (!code) return false;
    int residualBits = *code == 0 ? 0 : kResidualBits;
    int residual = static_cast<int>(s_.reader.ReadBits(residualBits));
    s_.writer.Put(static_cast<uint32_t>(residual), residualBits);
    int magnitude = *code == 0 ? 0 : (std::abs(*code) - 1) * 16 + residual + 1;
    int delta = *code < 0 ? -magnitude : magnitude;
    if (delta > 255) return true;
    auto n = static_cast<int>(s_.reader.Position() - start.Position());
    VlcCode written = kMotionDeltaCodes[static_cast<size_t>(delta + 256)];
    if (!Same(written, {Top(start.Window(), n), n})) {
      Fail("the delta %d is written in %d bits 0x%x, read from %d bits 0x%x", delta, written.length,
           written.code, n, Top(start.Window(), n));
    }
    return true;
  }

  // One element of a block: its kind, its bits (code and sign, or escape and fields) and the
  // scan positions it moves.
  struct Element {
    DctKind kind;
    int length;
    int positions;
    size_t start;
  };

  Element DctElement(DctTable table, bool first) {
    Mark(first ? "the first DCT code" : "a DCT code");
    size_t start = s_.reader.Position();
    uint64_t window = s_.reader.Window();
    DctEntry e = LookUpDct(DctLookupFor(table, first), Top(window, 16));
    std::optional<DctDefinition> def = DctDefinitionBeginning(table, first, window);
    VlcCode escape = DctEscape();
    VlcCode end = DctEndOfBlock(table);
    bool endBegins = !first && Top(window, end.length) == end.code;
    switch (e.kind) {
      case DctKind::kCoefficient: {
        if (!def || def->run + 1 != e.positions || def->length + 1 != e.copyLength) {
          Fail("%s: the look-up reads run %d in %d bits, the definitions do not", DctName(table),
               e.positions - 1, e.copyLength);
        }
        std::optional<VlcCode> code = DctCode(table, def->run, def->level, first);
        if (!code) Fail("%s (%d, %d) has no code to write", DctName(table), def->run, def->level);
        s_.reader.SkipBits(def->length);
        s_.Put(*code);
        s_.Copy(1);  // the sign
        break;
      }
      case DctKind::kEscape:
        if (Top(window, escape.length) != escape.code ||
            e.copyLength != escape.length + kEscapeFieldBits) {
          Fail("%s: the look-up reads an escape that is not one", DctName(table));
        }
        s_.reader.SkipBits(escape.length);
        s_.Put(escape);
        s_.Copy(kEscapeFieldBits);
        break;
      case DctKind::kEndOfBlock:
        if (!endBegins || e.copyLength != end.length) {
          Fail("%s: the look-up reads an end_of_block that is not one", DctName(table));
        }
        s_.reader.SkipBits(end.length);
        s_.Put(end);
        break;
      case DctKind::kInvalid:
        Rejected(DctName(table), def || endBegins || Top(window, escape.length) == escape.code);
        break;
    }
    return {e.kind, static_cast<int>(s_.reader.Position() - start), e.positions, start};
  }

  // The codes of one block through end_of_block, then the several-at-a-look tables over them.
  bool Block(DctTable table) {
    std::vector<Element> elements;
    for (int i = 0; i < kMaxBlockCodes; ++i) {
      elements.push_back(DctElement(table, i == 0 && table == DctTable::kB14));
      DctKind kind = elements.back().kind;
      if (kind == DctKind::kEndOfBlock || kind == DctKind::kInvalid) break;
    }
    for (size_t i = 0; i < elements.size(); ++i) CheckRuns(table, elements, i);
    return elements.back().kind != DctKind::kInvalid;
  }

  // The run look-up at element i covers the whole coefficient elements that its bits begin
  // with, and the end_of_block after them when it fits; the long look-up, a coefficient alone.
  void CheckRuns(DctTable table, const std::vector<Element>& elements, size_t i) {
    uint64_t window = s_.reader.BitsAt(elements[i].start);
    // B.14's first code '1s' is taken before the run look-up; a later one reads '1' otherwise.
    if (i == 0 && table == DctTable::kB14 && Top(window, 1) == 1) return;
    int length = 0, positions = 0;
    bool ends = false, known = false;
    for (size_t j = i; j < elements.size() && !known; ++j) {
      const Element& e = elements[j];
      known = e.kind == DctKind::kEscape || e.kind == DctKind::kInvalid ||
              length + e.length > kDctRunBits || e.kind == DctKind::kEndOfBlock;
      if (e.kind == DctKind::kEndOfBlock && length + e.length <= kDctRunBits) {
        length += e.length;
        ends = true;
      } else if (!known) {
        length += e.length;
        positions += e.positions;
      }
    }
    if (!known) return;  // the block's codes stopped before the look's bits do
    const DctRunLookup& runs = table == DctTable::kB14 ? kDctB14RunLookup : kDctB15RunLookup;
    DctRunEntry r = runs[Top(window, kDctRunBits)];
    int advance =
        length == 0 ? DctRunEntry::kNothing : positions + (ends ? DctRunEntry::kEndsBlock : 0);
    if (r.Length() != length || r.Advance() != advance || r.Positions() != positions ||
        r.EndsBlock() != ends) {
      // (bits, positions, whether it ends the block)
      Fail("%s at bit %zu: the run look-up (%d, %d, %d) is not the codes' (%d, %d, %d)",
           DctName(table), elements[i].start, r.Length(), r.Positions(), r.EndsBlock(), length,
           positions, ends);
    }
    if (Top(window, kDctLongZeros) != 0) return;
    const Element& e = elements[i];
    bool whole = e.kind == DctKind::kCoefficient && e.length <= kDctLongZeros + kDctLongBits;
    const DctLongLookup& longs = table == DctTable::kB14 ? kDctB14LongLookup : kDctB15LongLookup;
    DctRunEntry l = longs[Top(window << kDctLongZeros, kDctLongBits)];
    if (l.Length() != (whole ? e.length : 0) ||
        l.Advance() != (whole ? e.positions : DctRunEntry::kNothing)) {
      Fail("%s at bit %zu: the long look-up covers %d bits, the code %d", DctName(table), e.start,
           l.Length(), e.length);
    }
  }

  // Everything written must be the bits consumed.
  void Compare() {
    CheckLengths();
    size_t n = s_.reader.Position();
    std::vector<uint8_t> written = s_.Written();
    written.resize(written.size() + kReadPadding);
    BitReader back;
    back.StartReading(written.data(), 0, written.data() + written.size() - kReadPadding);
    for (size_t at = 0; at < n; at += 32) {
      int bits = static_cast<int>(std::min<size_t>(32, n - at));
      uint32_t diff = Top(back.BitsAt(at) ^ s_.reader.BitsAt(at), bits);
      if (diff == 0) continue;
      size_t bit = at + static_cast<size_t>(std::countl_zero(diff) - (32 - bits));
      auto mark = std::upper_bound(marks_.begin(), marks_.end(), bit,
                                   [](size_t b, const MarkAt& m) { return b < m.start; });
      Fail("bit %zu written differs from the one consumed, in %s", bit, std::prev(mark)->what);
    }
  }

  struct MarkAt {
    const char* what;
    size_t start;
  };
  Coder s_;
  std::vector<MarkAt> marks_;
};

// ---------------------------------------------------------------------------------------------
// Writing, then reading back: values chosen by the input. A kind's writer writes the value as
// it stands (nothing, when it has no code) and returns it; its reader returns what it reads.

using Writer = std::optional<int> (*)(Coder&, uint16_t value);
using Reader = int (*)(Coder&, uint16_t value);

// A code from a table with no look-up of its own (the rewriter only writes macroblock_type):
// read back by its definitions.
template <std::span<const VlcDefinition> (*kDefinitions)(), VlcCode (*kCode)(int)>
std::optional<int> WriteByDefinitions(Coder& s, uint16_t value) {
  int flags = value % 32;
  VlcCode code = kCode(flags);
  CheckCodeOf("macroblock_type", kDefinitions(), flags, code);
  if (code.length == 0) return std::nullopt;
  s.Put(code);
  return flags;
}
template <std::span<const VlcDefinition> (*kDefinitions)()>
int ReadByDefinitions(Coder& s, uint16_t) {
  const VlcDefinition* def = DefinitionBeginning(kDefinitions(), s.reader.Window());
  if (!def) return -1;
  s.reader.SkipBits(def->length);
  return def->value;
}

std::optional<int> WriteIncrement(Coder& s, uint16_t value) {
  int increment = value % 2048 + 1;
  WriteMacroblockAddressIncrement(s.c, increment);
  return increment;
}
int ReadIncrement(Coder& s, uint16_t) {
  return ReadMacroblockAddressIncrement(s.c);
}

std::optional<int> WritePattern(Coder& s, uint16_t value) {
  int pattern = value % 128;  // past 63 there is no code
  VlcCode code = CodedBlockPatternCode(pattern);
  CheckCodeOf("coded_block_pattern", CodedBlockPatternDefinitions(), pattern, code);
  if (code.length == 0) return std::nullopt;
  s.Put(code);
  return pattern;
}
int ReadPattern(Coder& s, uint16_t) {
  VlcEntry e = kCodedBlockPatternLookup[s.reader.PeekBits(9)];
  s.reader.SkipBits(e.length);
  return e.length == 0 ? -1 : e.value;
}

std::optional<int> WriteMotion(Coder& s, uint16_t value) {
  int magnitude = value % 32;  // past 16 there is no code
  CheckCodeOf("motion_code", MotionCodeDefinitions(), magnitude, MotionCode(magnitude));
  if (magnitude > 16) return std::nullopt;
  int code = value & 32 ? -magnitude : magnitude;
  WriteMotionCode(s.c, code);
  return code;
}
int ReadMotion(Coder& s, uint16_t) {
  return ReadMotionCode(s.c);
}

std::optional<int> WriteMotionDelta(Coder& s, uint16_t value) {
  int delta = value % 512 - 256;
  s.Put(kMotionDeltaCodes[static_cast<size_t>(delta + 256)]);
  return delta;
}
int ReadMotionDelta(Coder& s, uint16_t) {
  int code = ReadMotionCode(s.c);
  if (code == 0) return 0;
  int magnitude =
      (std::abs(code) - 1) * 16 + static_cast<int>(s.reader.ReadBits(kResidualBits)) + 1;
  return code < 0 ? -magnitude : magnitude;
}

// The size and a differential of that many bits, as size | differential << 4.
template <int kComponent>
std::optional<int> WriteDcSize(Coder& s, uint16_t value) {
  int size = value % 16;  // past 11 there is no code
  VlcCode code = kComponent == 0 ? DcSizeLumaCode(size) : DcSizeChromaCode(size);
  CheckCodeOf("dct_dc_size", kComponent == 0 ? DcSizeLumaDefinitions() : DcSizeChromaDefinitions(),
              size, code);
  if (code.length == 0) return std::nullopt;
  if (!Same(code, kDcSizeCodes[kComponent][static_cast<size_t>(size)])) {
    Fail("dct_dc_size %d: the table indexed by size is not the code", size);
  }
  int differential = (value >> 4) & ((1 << size) - 1);
  s.Put(code);
  s.writer.Put(static_cast<uint32_t>(differential), size);
  return size | differential << 4;
}
template <int kComponent>
int ReadDcSize(Coder& s, uint16_t) {
  VlcEntry e = kComponent == 0 ? kDcSizeLumaWideLookup[s.reader.PeekBits(9)]
                               : kDcSizeChromaWideLookup[s.reader.PeekBits(10)];
  s.reader.SkipBits(e.length);
  return e.value | static_cast<int>(s.reader.ReadBits(e.value)) << 4;
}

// (run, signed level) in one number.
int RunLevel(int run, int level) {
  return run << 12 | (level & 0xFFF);
}
bool FirstOf(DctTable table, uint16_t value) {
  return table == DctTable::kB14 && (value & 0x2000) != 0;
}

// Bits 0-5 the run, 6-11 the level less 1, 12 the sign, 13 B.14's first coefficient: a pair
// without a code goes out escaped.
template <DctTable kTable>
std::optional<int> WriteDct(Coder& s, uint16_t value) {
  int run = value & 63;
  int level = (value >> 6 & 63) + 1;
  bool negative = (value & 0x1000) != 0;
  bool first = FirstOf(kTable, value);
  std::optional<VlcCode> code = DctCode(kTable, run, level, first);
  auto defs = DctDefinitions(kTable);
  auto def = std::find_if(defs.begin(), defs.end(),
                          [&](const DctDefinition& d) { return d.run == run && d.level == level; });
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
    s.writer.Put(static_cast<uint32_t>(negative ? -level : level) & 0xFFF, 12);
  }
  return RunLevel(run, negative ? -level : level);
}
template <DctTable kTable>
int ReadDct(Coder& s, uint16_t value) {
  bool first = FirstOf(kTable, value);
  uint64_t window = s.reader.Window();
  DctEntry e = LookUpDct(DctLookupFor(kTable, first), Top(window, 16));
  if (e.kind == DctKind::kEscape) {
    s.reader.SkipBits(DctEscape().length);
    int run = static_cast<int>(s.reader.ReadBits(6));
    auto level = static_cast<int>(s.reader.ReadBits(12) << 20) >> 20;
    return RunLevel(run, level);
  }
  std::optional<DctDefinition> def = DctDefinitionBeginning(kTable, first, window);
  if (e.kind != DctKind::kCoefficient || !def || e.positions != def->run + 1 ||
      e.copyLength != def->length + 1) {
    return -1;
  }
  s.reader.SkipBits(def->length);
  return RunLevel(def->run, s.reader.ReadBits(1) ? -def->level : def->level);
}

std::optional<int> WriteEndOfBlock(Coder& s, uint16_t value) {
  s.Put(DctEndOfBlock(value & 1 ? DctTable::kB15 : DctTable::kB14));
  return 0;
}
int ReadEndOfBlock(Coder& s, uint16_t value) {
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

void Replay(std::span<const uint8_t> bytes) {
  Coder out({}, MemoryFile(1));
  std::vector<Item> items;
  for (FuzzInput input(bytes.data(), bytes.size()); !input.Empty();) {
    const Kind& kind = kKinds[input.Byte() % std::size(kKinds)];
    uint16_t value = input.Little16();
    size_t start = out.WrittenBits();
    if (std::optional<int> written = kind.write(out, value)) {
      items.push_back({&kind, value, *written, start});
    }
  }
  size_t end = out.WrittenBits();
  Coder in(out.Written(), MemoryFile(1));
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    int read = item.kind->read(in, item.value);
    size_t next = i + 1 < items.size() ? items[i + 1].start : end;
    if (read != item.written || in.reader.Position() != next) {
      Fail("%s %d written in %zu bits reads back as %d in %zu", item.kind->name, item.written,
           next - item.start, read, in.reader.Position() - item.start);
    }
  }
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  std::array<uint8_t, kChunkHeaderSize> header{};
  std::span<const uint8_t> headerBytes = input.Bytes(kChunkHeaderSize);
  std::copy(headerBytes.begin(), headerBytes.end(), header.begin());
  CheckChunkHeader(header);
  uint8_t control = input.Byte();
  CheckBackReference(control, input.Byte());
  std::span<const uint8_t> bits = input.Bytes(kMaxBytes);
  Echo(bits).Run();
  Replay(bits);
  return 0;
}
