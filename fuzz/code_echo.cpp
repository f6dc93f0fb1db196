// Reading, then writing again: every code the reader accepts must be one of its table's
// definitions, and written again by the writers it must give back the bits consumed; a code
// rejected must begin no definition, and ends the reading.

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "fuzz/code_definitions.h"
#include "fuzz/code_round_trips.h"
#include "fuzz/element_coder.h"

namespace reelout::fuzz {
namespace {

constexpr int kMaxBlockCodes = 64;
constexpr int kEscapeFieldBits = 18;  // run and level after the escape

// A code word that the reader rejects must begin no definition.
void Rejected(const char* what, bool begun) {
  if (begun) Fail("%s: the reader rejects a code word of its definitions", what);
}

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
    LookAhead ahead(s_.reader);
    IncrementPair pair = ReadMacroblockAddressIncrementPair(ahead.c);
    int first = Increment(s_.c);
    int second = first < 0 ? -1 : Increment(s_.c);
    if (pair.first != first || pair.second != second ||
        ahead.reader.Position() != s_.reader.Position()) {
      Fail("the pair of increments reads %d, %d, to bit %zu; one at a time %d, %d, to bit %zu",
           pair.first, pair.second, ahead.reader.Position(), first, second, s_.reader.Position());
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
  ElementCoder s_;
  std::vector<MarkAt> marks_;
};

}  // namespace

void EchoCodes(std::span<const uint8_t> bits) {
  Echo(bits).Run();
}

}  // namespace reelout::fuzz
