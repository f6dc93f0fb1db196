#pragma once
// The variable-length code tables of ISO/IEC 13818-2 Annex B that the rewriter reads and writes.
//
// Each table is written once, in code_tables.cpp, as a list of {value, code word, length}. The
// look-up tables for reading (indexed by one fixed-width peek) and the inverse tables for
// writing are built from those lists at compile time, so a reader and a writer can never
// disagree about a code word.
//
// Reading: peek the width named at each look-up table, index it, and consume `length` bits.
// Writing: the functions at the end return {code, length}; write code in length bits.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

namespace reelout {

// ---------------------------------------------------------------------------------------------
// Definitions: the tables of the standard, for tests and for anyone who needs the full list.

struct VlcDefinition {
  int value;      // the decoded value (increment, pattern, magnitude, size)
  uint32_t code;  // the code word in its low `length` bits, first bit most significant
  int length;
};

// One DCT coefficient code; code excludes the sign bit that follows it.
struct DctDefinition {
  int run;
  int level;  // absolute value
  uint32_t code;
  int length;
};

enum class DctTable { kB14, kB15 };

// B.1 increments 1 ... 33, then macroblock_escape with value kMacroblockEscape.
inline constexpr int kMacroblockEscape = 34;
std::span<const VlcDefinition> MacroblockAddressIncrementDefinitions();
// macroblock_type as the sum of the flags it sets: B.2 in I pictures, B.4 in B pictures.
enum MacroblockTypeFlag : int {
  kMacroblockIntra = 1,
  kMacroblockPattern = 2,
  kMacroblockMotionBackward = 4,
  kMacroblockMotionForward = 8,
  kMacroblockQuant = 16,
};
std::span<const VlcDefinition> IntraMacroblockTypeDefinitions();  // B.2
std::span<const VlcDefinition> BMacroblockTypeDefinitions();      // B.4
std::span<const VlcDefinition> CodedBlockPatternDefinitions();    // B.9, patterns 0 ... 63
std::span<const VlcDefinition> MotionCodeDefinitions();           // B.10, magnitudes 0 ... 16
std::span<const VlcDefinition> DcSizeLumaDefinitions();           // B.12, sizes 0 ... 11
std::span<const VlcDefinition> DcSizeChromaDefinitions();         // B.13, sizes 0 ... 11
// B.14 or B.15 (run, level) codes. B.14's (0, 1) is listed in its later-coefficient form '11';
// its first-coefficient form '1' is DctCode(kB14, 0, 1, true).
std::span<const DctDefinition> DctDefinitions(DctTable table);

// ---------------------------------------------------------------------------------------------
// Look-up tables for reading.

struct VlcEntry {
  int8_t value;    // decoded value; meaningless when length is 0
  uint8_t length;  // bits of the code word covered by this table; 0: no code word here
};

// macroblock_address_increment: index with PeekBits(11); value kMacroblockEscape for the escape.
extern const std::array<VlcEntry, 2048> kMacroblockAddressIncrementLookup;
// coded_block_pattern: index with PeekBits(9); nine zero bits have length 0.
extern const std::array<VlcEntry, 512> kCodedBlockPatternLookup;
// motion_code and its sign in one look: index with PeekBits(11); value -16 ... 16, length the
// code word and its sign bit (motion code 0 has none).
extern const std::array<VlcEntry, 2048> kMotionCodeLookup;
// dct_dc_size: index the first table with PeekBits(5). Length 0 there means '11111': index the
// second table with PeekBits(9) & 15 (luminance) or PeekBits(10) & 31 (chrominance), whose
// lengths count the bits after the leading '11111'.
extern const std::array<VlcEntry, 32> kDcSizeLumaLookup;
extern const std::array<VlcEntry, 16> kDcSizeLumaLongLookup;
extern const std::array<VlcEntry, 32> kDcSizeChromaLookup;
extern const std::array<VlcEntry, 32> kDcSizeChromaLongLookup;
// The same in one look, for the copying loops: index with PeekBits(9) (luminance) or
// PeekBits(10) (chrominance); every index begins a code word.
extern const std::array<VlcEntry, 512> kDcSizeLumaWideLookup;
extern const std::array<VlcEntry, 1024> kDcSizeChromaWideLookup;

// DCT coefficient codes are looked up by 16 bits, split by their leading zeros into sub-tables
// indexed by the bits that follow. An entry says how many bits to copy for the whole element.
// The kinds that end a block come last, so that the copying loop tests for both at once.
enum class DctKind : uint8_t { kCoefficient, kEscape, kEndOfBlock, kInvalid };
struct DctEntry {
  uint8_t copyLength = 0;  // coefficient: code + sign; end_of_block: code; escape: 6 + 18
  DctKind kind = DctKind::kInvalid;
  uint8_t positions = 0;  // coefficient: run + 1, how far it moves along the scan
};
inline constexpr int kDctLookupSize = 344;
using DctLookup = std::array<DctEntry, kDctLookupSize>;
extern const DctLookup kDctB14FirstLookup;  // the first coefficient of a non-intra block
extern const DctLookup kDctB14NextLookup;   // every later B.14 code
extern const DctLookup kDctB15Lookup;

// Where the sub-table for a given number of leading zeros starts, and how far its index is
// shifted down; 12 or more zeros (no code word) land on entry 0, which is kInvalid.
inline constexpr std::array<uint8_t, 17> kDctShift = {8, 8, 8, 8,  8,  8,  6,  4, 3,
                                                      2, 1, 0, 16, 16, 16, 16, 16};
inline constexpr std::array<uint16_t, 17> kDctBase = {0,   0,   0,   0, 0, 0, 248, 248, 264,
                                                      280, 296, 312, 0, 0, 0, 0,   0};

constexpr DctEntry LookUpDct(const DctLookup& table, uint32_t peek16) {
  // The common short codes (up to five leading zeros) are decided by their first 8 bits.
  if (peek16 >= 0x0400) return table[peek16 >> 8];
  int zeros = std::countl_zero(static_cast<uint16_t>(peek16));
  return table[kDctBase[zeros] + (peek16 >> kDctShift[zeros])];
}

// Several coefficient codes at one look: indexed by the next kDctRunBits bits, an entry covers
// the complete coefficient elements (code and sign) that those bits begin with, and the
// end_of_block after them when it fits too. It stops before anything else (an escape, a longer
// code, a code word that the bits do not finish). The copy needs no more than the length and
// how far the codes move along the scan, for the bound.
//
// The entry is laid out so that a scan takes one add and one compare per look: its advance is
// the positions it moves, plus kEndsBlock when it ends the block, or kNothing alone when it
// covers nothing. Whatever the scan position so far (-1 to 63), a sum past 63 means the look
// cannot simply go on: the block ends there, or the first code must be looked at alone. The
// length has a byte of its own, which the next look waits on.
//
// Fifteen bits (64 KiB a table) measure faster than twelve to fourteen: fewer looks a block
// outweigh the cache lines, as the entries in use are few. The tables are built at compile
// time, which needs a larger budget for constant evaluation than compilers give by default.
inline constexpr int kDctRunBits = 15;
class DctRunEntry {
 public:
  static constexpr int kEndsBlock = 128;
  static constexpr int kNothing = 255;

  constexpr DctRunEntry() = default;
  constexpr DctRunEntry(int length, int positions, bool endsBlock)
      : length_(static_cast<uint8_t>(length)),
        advance_(static_cast<uint8_t>(positions + (endsBlock ? kEndsBlock : 0))) {}

  // Bits covered, end_of_block included; 0 when the entry covers nothing.
  constexpr int Length() const { return length_; }
  constexpr int Advance() const { return advance_; }
  // The codes' runs + 1, summed (15 bits hold far fewer than kEndsBlock); end_of_block adds
  // nothing.
  constexpr int Positions() const { return Length() == 0 ? 0 : Advance() % kEndsBlock; }
  constexpr bool EndsBlock() const { return Length() != 0 && Advance() >= kEndsBlock; }

 private:
  uint8_t length_ = 0;
  uint8_t advance_ = kNothing;
};
static_assert(sizeof(DctRunEntry) == 2, "two bytes per entry");
using DctRunLookup = std::array<DctRunEntry, 1 << kDctRunBits>;
// From a later B.14 code on. A non-intra block's first code differs only where it begins with
// '1': there it is '1s', run 0, which the copy takes before the first look.
extern const DctRunLookup kDctB14RunLookup;
extern const DctRunLookup kDctB15RunLookup;

// The codes that begin with seven zeros (12 to 16 bits, then the sign), which the run look-ups
// leave alone: indexed by the ten bits after those zeros, one complete coefficient element
// each (the seven zeros counted in its length), or an entry that covers nothing.
inline constexpr int kDctLongZeros = 7;
inline constexpr int kDctLongBits = 10;
using DctLongLookup = std::array<DctRunEntry, 1 << kDctLongBits>;
extern const DctLongLookup kDctB14LongLookup;
extern const DctLongLookup kDctB15LongLookup;

// ---------------------------------------------------------------------------------------------
// Codes for writing. An argument out of the stated range gives {0, 0} (nothing to write).

struct VlcCode {
  uint32_t code;
  int length;
};

VlcCode MacroblockAddressIncrementCode(int increment);  // 1 ... 33; escapes are the caller's
VlcCode MacroblockEscapeCode();                         // '00000001000'
VlcCode IntraMacroblockTypeCode(int flags);             // B.2; flags as MacroblockTypeFlag
VlcCode BMacroblockTypeCode(int flags);                 // B.4
VlcCode MotionCode(int magnitude);                      // 0 ... 16, sign bit not included
// motion_code, its sign and motion_residual of one motion vector delta for f_code 5 (r_size 4),
// delta -256 ... 255 half samples: index with delta + 256.
extern const std::array<VlcCode, 512> kMotionDeltaCodes;
VlcCode DcSizeLumaCode(int size);    // 0 ... 11
VlcCode DcSizeChromaCode(int size);  // 0 ... 11
// B.12 and B.13 by size, [0] luminance and [1] chrominance: for a writer that indexes them
// itself, with no call.
inline constexpr int kDcSizes = 12;
extern const std::array<std::array<VlcCode, kDcSizes>, 2> kDcSizeCodes;
VlcCode CodedBlockPatternCode(int pattern);  // 0 ... 63
// The code of (run, absLevel) without its sign bit, or nothing when the table has none (then
// the caller writes DctEscape() and the 18-bit run and level). firstCoefficient selects B.14's
// first-coefficient form '1' for (0, 1); it changes nothing in B.15.
std::optional<VlcCode> DctCode(DctTable table, int run, int absLevel, bool firstCoefficient);
VlcCode DctEndOfBlock(DctTable table);  // B.14 '10', B.15 '0110'
VlcCode DctEscape();                    // '000001', both tables

}  // namespace reelout
