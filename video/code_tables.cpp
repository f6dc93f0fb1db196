#include "video/code_tables.h"

#include <cstddef>

namespace reelout {
namespace {

// Code words are written as in the standard's tables, as bit strings with optional spaces.
struct Bits {
  uint32_t code = 0;
  int length = 0;
  consteval Bits(const char* text) {  // NOLINT: implicit on purpose, for the tables below
    for (; *text; ++text) {
      if (*text == ' ') continue;
      code = code << 1 | static_cast<uint32_t>(*text == '1');
      ++length;
    }
  }
};

struct Def {
  int value;
  Bits bits;
};
struct DctDef {
  int run;
  int level;
  Bits bits;
};

template <size_t N>
consteval std::array<VlcDefinition, N> ToDefinitions(const Def (&defs)[N]) {
  std::array<VlcDefinition, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = {defs[i].value, defs[i].bits.code, defs[i].bits.length};
  return out;
}
// A DCT table is its own codes followed by the lists that both tables share.
template <size_t A, size_t B, size_t C>
consteval std::array<DctDefinition, A + B + C> ToDefinitions(const DctDef (&own)[A],
                                                             const DctDef (&shared12)[B],
                                                             const DctDef (&sharedLong)[C]) {
  std::array<DctDefinition, A + B + C> out{};
  size_t n = 0;
  auto append = [&](const DctDef& d) { out[n++] = {d.run, d.level, d.bits.code, d.bits.length}; };
  for (const DctDef& d : own) append(d);
  for (const DctDef& d : shared12) append(d);
  for (const DctDef& d : sharedLong) append(d);
  return out;
}

// Table B.1, macroblock_address_increment, and macroblock_escape.
constexpr Def kB1[] = {
    {1, "1"},
    {2, "011"},
    {3, "010"},
    {4, "0011"},
    {5, "0010"},
    {6, "0001 1"},
    {7, "0001 0"},
    {8, "0000 111"},
    {9, "0000 110"},
    {10, "0000 1011"},
    {11, "0000 1010"},
    {12, "0000 1001"},
    {13, "0000 1000"},
    {14, "0000 0111"},
    {15, "0000 0110"},
    {16, "0000 0101 11"},
    {17, "0000 0101 10"},
    {18, "0000 0101 01"},
    {19, "0000 0101 00"},
    {20, "0000 0100 11"},
    {21, "0000 0100 10"},
    {22, "0000 0100 011"},
    {23, "0000 0100 010"},
    {24, "0000 0100 001"},
    {25, "0000 0100 000"},
    {26, "0000 0011 111"},
    {27, "0000 0011 110"},
    {28, "0000 0011 101"},
    {29, "0000 0011 100"},
    {30, "0000 0011 011"},
    {31, "0000 0011 010"},
    {32, "0000 0011 001"},
    {33, "0000 0011 000"},
    {kMacroblockEscape, "0000 0001 000"},
};

// Table B.2, macroblock_type in I pictures.
constexpr Def kB2[] = {
    {kMacroblockIntra, "1"},
    {kMacroblockQuant + kMacroblockIntra, "01"},
};

// Table B.4, macroblock_type in B pictures.
constexpr int kForward = kMacroblockMotionForward;
constexpr int kBackward = kMacroblockMotionBackward;
constexpr Def kB4[] = {
    {kForward + kBackward, "10"},
    {kForward + kBackward + kMacroblockPattern, "11"},
    {kBackward, "010"},
    {kBackward + kMacroblockPattern, "011"},
    {kForward, "0010"},
    {kForward + kMacroblockPattern, "0011"},
    {kMacroblockIntra, "0001 1"},
    {kMacroblockQuant + kForward + kBackward + kMacroblockPattern, "0001 0"},
    {kMacroblockQuant + kForward + kMacroblockPattern, "0000 11"},
    {kMacroblockQuant + kBackward + kMacroblockPattern, "0000 10"},
    {kMacroblockQuant + kMacroblockIntra, "0000 01"},
};

// Table B.9, coded_block_pattern for 4:2:0.
constexpr Def kB9[] = {
    {60, "111"},         {4, "1101"},         {8, "1100"},         {16, "1011"},
    {32, "1010"},        {12, "1001 1"},      {48, "1001 0"},      {20, "1000 1"},
    {40, "1000 0"},      {28, "0111 1"},      {44, "0111 0"},      {52, "0110 1"},
    {56, "0110 0"},      {1, "0101 1"},       {61, "0101 0"},      {2, "0100 1"},
    {62, "0100 0"},      {24, "0011 11"},     {36, "0011 10"},     {3, "0011 01"},
    {63, "0011 00"},     {5, "0010 111"},     {9, "0010 110"},     {17, "0010 101"},
    {33, "0010 100"},    {6, "0010 011"},     {10, "0010 010"},    {18, "0010 001"},
    {34, "0010 000"},    {7, "0001 1111"},    {11, "0001 1110"},   {19, "0001 1101"},
    {35, "0001 1100"},   {13, "0001 1011"},   {49, "0001 1010"},   {21, "0001 1001"},
    {41, "0001 1000"},   {14, "0001 0111"},   {50, "0001 0110"},   {22, "0001 0101"},
    {42, "0001 0100"},   {15, "0001 0011"},   {51, "0001 0010"},   {23, "0001 0001"},
    {43, "0001 0000"},   {25, "0000 1111"},   {37, "0000 1110"},   {26, "0000 1101"},
    {38, "0000 1100"},   {29, "0000 1011"},   {45, "0000 1010"},   {53, "0000 1001"},
    {57, "0000 1000"},   {30, "0000 0111"},   {46, "0000 0110"},   {54, "0000 0101"},
    {58, "0000 0100"},   {31, "0000 0011 1"}, {47, "0000 0011 0"}, {55, "0000 0010 1"},
    {59, "0000 0010 0"}, {27, "0000 0001 1"}, {39, "0000 0001 0"}, {0, "0000 0000 1"},
};

// Table B.10, motion_code magnitudes; a sign bit follows every code but that of 0.
constexpr Def kB10[] = {
    {0, "1"},
    {1, "01"},
    {2, "001"},
    {3, "0001"},
    {4, "0000 11"},
    {5, "0000 101"},
    {6, "0000 100"},
    {7, "0000 011"},
    {8, "0000 0101 1"},
    {9, "0000 0101 0"},
    {10, "0000 0100 1"},
    {11, "0000 0100 01"},
    {12, "0000 0100 00"},
    {13, "0000 0011 11"},
    {14, "0000 0011 10"},
    {15, "0000 0011 01"},
    {16, "0000 0011 00"},
};

// Table B.12, dct_dc_size_luminance.
constexpr Def kB12[] = {
    {0, "100"},      {1, "00"},        {2, "01"},           {3, "101"},
    {4, "110"},      {5, "1110"},      {6, "1111 0"},       {7, "1111 10"},
    {8, "1111 110"}, {9, "1111 1110"}, {10, "1111 1111 0"}, {11, "1111 1111 1"},
};

// Table B.13, dct_dc_size_chrominance.
constexpr Def kB13[] = {
    {0, "00"},
    {1, "01"},
    {2, "10"},
    {3, "110"},
    {4, "1110"},
    {5, "1111 0"},
    {6, "1111 10"},
    {7, "1111 110"},
    {8, "1111 1110"},
    {9, "1111 1111 0"},
    {10, "1111 1111 10"},
    {11, "1111 1111 11"},
};

// The 12-bit codes that B.14 and B.15 share.
constexpr DctDef kDctShared12[] = {
    {3, 3, "0000 0001 1100"},  {4, 3, "0000 0001 0010"},  {6, 2, "0000 0001 1110"},
    {7, 2, "0000 0001 0101"},  {8, 2, "0000 0001 0001"},  {17, 1, "0000 0001 1111"},
    {18, 1, "0000 0001 1010"}, {19, 1, "0000 0001 1001"}, {20, 1, "0000 0001 0111"},
    {21, 1, "0000 0001 0110"},
};

// The codes of 13 bits and more that B.14 and B.15 share.
constexpr DctDef kDctSharedLong[] = {
    {1, 6, "0000 0000 1011 0"},     {1, 7, "0000 0000 1010 1"},     {2, 5, "0000 0000 1010 0"},
    {3, 4, "0000 0000 1001 1"},     {5, 3, "0000 0000 1001 0"},     {9, 2, "0000 0000 1000 1"},
    {10, 2, "0000 0000 1000 0"},    {22, 1, "0000 0000 1111 1"},    {23, 1, "0000 0000 1111 0"},
    {24, 1, "0000 0000 1110 1"},    {25, 1, "0000 0000 1110 0"},    {26, 1, "0000 0000 1101 1"},
    {0, 16, "0000 0000 0111 11"},   {0, 17, "0000 0000 0111 10"},   {0, 18, "0000 0000 0111 01"},
    {0, 19, "0000 0000 0111 00"},   {0, 20, "0000 0000 0110 11"},   {0, 21, "0000 0000 0110 10"},
    {0, 22, "0000 0000 0110 01"},   {0, 23, "0000 0000 0110 00"},   {0, 24, "0000 0000 0101 11"},
    {0, 25, "0000 0000 0101 10"},   {0, 26, "0000 0000 0101 01"},   {0, 27, "0000 0000 0101 00"},
    {0, 28, "0000 0000 0100 11"},   {0, 29, "0000 0000 0100 10"},   {0, 30, "0000 0000 0100 01"},
    {0, 31, "0000 0000 0100 00"},   {0, 32, "0000 0000 0011 000"},  {0, 33, "0000 0000 0010 111"},
    {0, 34, "0000 0000 0010 110"},  {0, 35, "0000 0000 0010 101"},  {0, 36, "0000 0000 0010 100"},
    {0, 37, "0000 0000 0010 011"},  {0, 38, "0000 0000 0010 010"},  {0, 39, "0000 0000 0010 001"},
    {0, 40, "0000 0000 0010 000"},  {1, 8, "0000 0000 0011 111"},   {1, 9, "0000 0000 0011 110"},
    {1, 10, "0000 0000 0011 101"},  {1, 11, "0000 0000 0011 100"},  {1, 12, "0000 0000 0011 011"},
    {1, 13, "0000 0000 0011 010"},  {1, 14, "0000 0000 0011 001"},  {1, 15, "0000 0000 0001 0011"},
    {1, 16, "0000 0000 0001 0010"}, {1, 17, "0000 0000 0001 0001"}, {1, 18, "0000 0000 0001 0000"},
    {6, 3, "0000 0000 0001 0100"},  {11, 2, "0000 0000 0001 1010"}, {12, 2, "0000 0000 0001 1001"},
    {13, 2, "0000 0000 0001 1000"}, {14, 2, "0000 0000 0001 0111"}, {15, 2, "0000 0000 0001 0110"},
    {16, 2, "0000 0000 0001 0101"}, {27, 1, "0000 0000 0001 1111"}, {28, 1, "0000 0000 0001 1110"},
    {29, 1, "0000 0000 0001 1101"}, {30, 1, "0000 0000 0001 1100"}, {31, 1, "0000 0000 0001 1011"},
};

// Table B.14, DCT coefficients table zero (non-intra blocks), sign bits left out;
// with the shared lists below it makes the whole table.
constexpr DctDef kB14Own[] = {
    {0, 1, "11"},  // later coefficients; the first coefficient's form is '1'
    {1, 1, "011"},
    {0, 2, "0100"},
    {2, 1, "0101"},
    {0, 3, "0010 1"},
    {3, 1, "0011 1"},
    {4, 1, "0011 0"},
    {1, 2, "0001 10"},
    {5, 1, "0001 11"},
    {6, 1, "0001 01"},
    {7, 1, "0001 00"},
    {0, 4, "0000 110"},
    {2, 2, "0000 100"},
    {8, 1, "0000 111"},
    {9, 1, "0000 101"},
    {0, 5, "0010 0110"},
    {0, 6, "0010 0001"},
    {1, 3, "0010 0101"},
    {3, 2, "0010 0100"},
    {10, 1, "0010 0111"},
    {11, 1, "0010 0011"},
    {12, 1, "0010 0010"},
    {13, 1, "0010 0000"},
    {0, 7, "0000 0010 10"},
    {1, 4, "0000 0011 00"},
    {2, 3, "0000 0010 11"},
    {4, 2, "0000 0011 11"},
    {5, 2, "0000 0010 01"},
    {14, 1, "0000 0011 10"},
    {15, 1, "0000 0011 01"},
    {16, 1, "0000 0010 00"},
    {0, 8, "0000 0001 1101"},
    {0, 9, "0000 0001 1000"},
    {0, 10, "0000 0001 0011"},
    {0, 11, "0000 0001 0000"},
    {1, 5, "0000 0001 1011"},
    {2, 4, "0000 0001 0100"},
    {0, 12, "0000 0000 1101 0"},
    {0, 13, "0000 0000 1100 1"},
    {0, 14, "0000 0000 1100 0"},
    {0, 15, "0000 0000 1011 1"},
};

// Table B.15, DCT coefficients table one (intra blocks with intra_vlc_format 1). It moves
// (0, 8) ... (0, 15), (1, 5) and (2, 4) to shorter code words and leaves the six 12-bit and four
// 13-bit code words they have in B.14 unassigned: in an intra block those read as no code word.
constexpr DctDef kB15Own[] = {
    {0, 1, "10"},           {1, 1, "010"},          {0, 2, "110"},           {2, 1, "0010 1"},
    {0, 3, "0111"},         {3, 1, "0011 1"},       {4, 1, "0001 10"},       {1, 2, "0011 0"},
    {5, 1, "0001 11"},      {6, 1, "0000 110"},     {7, 1, "0000 100"},      {0, 4, "1110 0"},
    {2, 2, "0000 111"},     {8, 1, "0000 101"},     {9, 1, "1111 000"},      {0, 5, "1110 1"},
    {0, 6, "0001 01"},      {1, 3, "1111 001"},     {3, 2, "0010 0110"},     {10, 1, "1111 010"},
    {11, 1, "0010 0001"},   {12, 1, "0010 0101"},   {13, 1, "0010 0100"},    {0, 7, "0001 00"},
    {1, 4, "0010 0111"},    {2, 3, "1111 1100"},    {4, 2, "1111 1101"},     {5, 2, "0000 0010 0"},
    {14, 1, "0000 0010 1"}, {15, 1, "0000 0011 1"}, {16, 1, "0000 0011 01"}, {0, 8, "1111 011"},
    {0, 9, "1111 100"},     {0, 10, "0010 0011"},   {0, 11, "0010 0010"},    {1, 5, "0010 0000"},
    {2, 4, "0000 0011 00"}, {0, 12, "1111 1010"},   {0, 13, "1111 1011"},    {0, 14, "1111 1110"},
    {0, 15, "1111 1111"},
};

constexpr Bits kB14FirstOneOne = "1";
constexpr Bits kB14EndOfBlock = "10";
constexpr Bits kB15EndOfBlock = "0110";
constexpr Bits kEscape = "0000 01";
constexpr int kEscapeFieldBits = 18;  // 6-bit run and 12-bit signed level

constexpr auto kB1Definitions = ToDefinitions(kB1);
constexpr auto kB2Definitions = ToDefinitions(kB2);
constexpr auto kB4Definitions = ToDefinitions(kB4);
constexpr auto kB9Definitions = ToDefinitions(kB9);
constexpr auto kB10Definitions = ToDefinitions(kB10);
constexpr auto kB12Definitions = ToDefinitions(kB12);
constexpr auto kB13Definitions = ToDefinitions(kB13);
constexpr auto kB14Definitions = ToDefinitions(kB14Own, kDctShared12, kDctSharedLong);
constexpr auto kB15Definitions = ToDefinitions(kB15Own, kDctShared12, kDctSharedLong);

// ---------------------------------------------------------------------------------------------
// Look-up tables for reading. A builder returns an empty table (every length 0) when two code
// words claim the same index, which the static_asserts below turn into a build failure.

// Codes that begin with prefix (prefixLength bits), indexed by the `width` bits after it.
template <size_t N, size_t M>
consteval std::array<VlcEntry, N> BuildLookup(const std::array<VlcDefinition, M>& defs,
                                              uint32_t prefix, int prefixLength, int width) {
  std::array<VlcEntry, N> table{};
  for (const VlcDefinition& def : defs) {
    int rest = def.length - prefixLength;
    if (rest <= 0 || rest > width || def.code >> rest != prefix) continue;
    uint32_t tail = def.code & ((1u << rest) - 1);
    uint32_t first = tail << (width - rest);
    for (uint32_t i = first; i < first + (1u << (width - rest)); ++i) {
      if (table[i].length != 0) return {};
      table[i] = {static_cast<int8_t>(def.value), static_cast<uint8_t>(rest)};
    }
  }
  return table;
}

template <size_t N>
consteval bool Filled(const std::array<VlcEntry, N>& table) {
  for (const VlcEntry& e : table) {
    if (e.length != 0) return true;
  }
  return false;
}

// Fields gathered into one code word, first field most significant.
struct CodeBits {
  uint32_t code = 0;
  int length = 0;
  consteval CodeBits Append(uint32_t value, int n) const { return {code << n | value, length + n}; }
};

// B.10 with the sign bit that follows every code word but that of 0, as a signed value.
consteval std::array<VlcEntry, 2048> BuildMotionCodeLookup() {
  constexpr int kWidth = 11;
  std::array<VlcEntry, 2048> table{};
  for (const VlcDefinition& def : kB10Definitions) {
    for (int sign = 0; sign < (def.value == 0 ? 1 : 2); ++sign) {
      int length = def.length + (def.value == 0 ? 0 : 1);
      uint32_t code = def.value == 0 ? def.code : def.code << 1 | static_cast<uint32_t>(sign);
      uint32_t first = code << (kWidth - length);
      for (uint32_t i = first; i < first + (1u << (kWidth - length)); ++i) {
        table[i] = {static_cast<int8_t>(sign ? -def.value : def.value),
                    static_cast<uint8_t>(length)};
      }
    }
  }
  return table;
}

// The code word of |code| among kB10's and, for a non-zero code, its sign bit.
consteval CodeBits AppendMotionCode(CodeBits field, int code) {
  int magnitude = code < 0 ? -code : code;
  for (const VlcDefinition& def : kB10Definitions) {
    if (def.value == magnitude) field = field.Append(def.code, def.length);
  }
  if (code != 0) field = field.Append(code < 0 ? 1 : 0, 1);
  return field;
}

// A delta of f_code 5: motion_code (delta + 15) / 16 with the delta's sign, then the residual
// (|delta| - 1) % 16 in four bits; a zero delta is motion code 0 alone.
consteval std::array<VlcCode, 512> BuildMotionDeltaCodes() {
  std::array<VlcCode, 512> codes{};
  for (int delta = -256; delta < 256; ++delta) {
    CodeBits field;
    if (delta == 0) {
      field = AppendMotionCode(field, 0);
    } else {
      int magnitude = delta < 0 ? -delta : delta;
      int code = (magnitude + 15) / 16;
      field = AppendMotionCode(field, delta < 0 ? -code : code);
      field = field.Append(static_cast<uint32_t>((magnitude - 1) % 16), 4);
    }
    codes[static_cast<size_t>(delta + 256)] = {field.code, field.length};
  }
  return codes;
}

// A DCT look-up table under construction: which code word owns each entry, so that two code
// words that reach the same entry are caught however they reach it.
struct DctBuild {
  consteval DctBuild() { table.fill({0, DctKind::kInvalid}); }

  DctLookup table;
  std::array<int, kDctLookupSize> owner{};
  bool ok = true;

  // Enters one code word (at most 16 bits, id unique per code word). Its peeks share their
  // leading zeros, so they fill one run of entries of one sub-table, visited entry by entry.
  consteval void Enter(uint32_t code, int length, DctEntry entry, int id) {
    uint32_t first = code << (16 - length);
    uint32_t last = first | ((1u << (16 - length)) - 1);
    int zeros = std::countl_zero(static_cast<uint16_t>(first));
    if (zeros >= length || zeros >= 12 || 16 - kDctShift[zeros] < length) {
      ok = false;  // no '1' in the code word, or its sub-table is too narrow for it
      return;
    }
    for (uint32_t i = first >> kDctShift[zeros]; i <= last >> kDctShift[zeros]; ++i) {
      size_t index = kDctBase[zeros] + i;
      if (owner[index] != 0 && owner[index] != id) ok = false;
      owner[index] = id;
      table[index] = entry;
    }
  }
};

template <size_t M>
consteval DctLookup BuildDctLookup(const std::array<DctDefinition, M>& defs, Bits endOfBlock,
                                   bool firstCoefficient) {
  DctBuild build;
  int id = 0;
  for (const DctDefinition& def : defs) {
    bool firstForm = firstCoefficient && def.run == 0 && def.level == 1;
    uint32_t code = firstForm ? kB14FirstOneOne.code : def.code;
    int length = firstForm ? kB14FirstOneOne.length : def.length;
    DctEntry entry{static_cast<uint8_t>(length + 1), DctKind::kCoefficient,
                   static_cast<uint8_t>(def.run + 1)};
    build.Enter(code, length, entry, ++id);
  }
  build.Enter(kEscape.code, kEscape.length,
              {static_cast<uint8_t>(kEscape.length + kEscapeFieldBits), DctKind::kEscape}, ++id);
  if (!firstCoefficient) {
    build.Enter(endOfBlock.code, endOfBlock.length,
                {static_cast<uint8_t>(endOfBlock.length), DctKind::kEndOfBlock}, ++id);
  }
  return build.ok ? build.table : DctBuild().table;
}

consteval bool Filled(const DctLookup& table) {
  for (const DctEntry& e : table) {
    if (e.kind != DctKind::kInvalid) return true;
  }
  return false;
}

// The codes that the first kDctRunBits bits of every index hold, found with the one-code
// look-ups. Padding the index with zeros is safe for a code whose element ends inside it: the
// code word prefixes those bits whatever follows.
consteval DctRunLookup BuildDctRunLookup(const DctLookup& table) {
  DctRunLookup runs{};
  for (uint32_t index = 0; index < runs.size(); ++index) {
    int length = 0;
    int positions = 0;
    bool endsBlock = false;
    for (;;) {
      auto window = static_cast<uint32_t>((index << length) & ((1u << kDctRunBits) - 1));
      DctEntry e = LookUpDct(table, window << (16 - kDctRunBits));
      if (e.kind == DctKind::kEscape || e.kind == DctKind::kInvalid ||
          length + e.copyLength > kDctRunBits) {
        break;
      }
      length += e.copyLength;
      if (e.kind == DctKind::kEndOfBlock) {
        endsBlock = true;
        break;
      }
      positions += e.positions;  // 15 bits hold far fewer than kEndsBlock
    }
    // Every entry is assigned: GCC 12 emits the ones a constant array never assigns as zeros,
    // whatever their default initialiser says.
    runs[index] = length != 0 ? DctRunEntry(length, positions, endsBlock) : DctRunEntry();
  }
  return runs;
}

// The coefficient codes after seven zeros: the look-up's 16 bits are those zeros and the first
// nine bits of the index, whose last bit is the sign of a 16-bit code.
consteval DctLongLookup BuildDctLongLookup(const DctLookup& table) {
  DctLongLookup longs{};
  for (uint32_t index = 0; index < longs.size(); ++index) {
    DctEntry e = LookUpDct(table, index >> 1);
    bool whole = e.kind == DctKind::kCoefficient && e.copyLength <= kDctLongZeros + kDctLongBits;
    longs[index] = whole ? DctRunEntry(e.copyLength, e.positions, false) : DctRunEntry();
  }
  return longs;
}

constexpr DctLookup kB14FirstLookup = BuildDctLookup(kB14Definitions, kB14EndOfBlock, true);
constexpr DctLookup kB14NextLookup = BuildDctLookup(kB14Definitions, kB14EndOfBlock, false);
constexpr DctLookup kB15Lookup = BuildDctLookup(kB15Definitions, kB15EndOfBlock, false);

// ---------------------------------------------------------------------------------------------
// Inverse tables for writing DCT codes.

constexpr int kMaxDctRun = 31;
constexpr int kMaxDctLevel = 40;
using DctCodeTable = std::array<std::array<VlcCode, kMaxDctLevel + 1>, kMaxDctRun + 1>;

template <size_t M>
consteval DctCodeTable BuildDctCodes(const std::array<DctDefinition, M>& defs) {
  DctCodeTable codes{};
  for (const DctDefinition& def : defs) codes[def.run][def.level] = {def.code, def.length};
  return codes;
}

constexpr DctCodeTable kB14Codes = BuildDctCodes(kB14Definitions);
constexpr DctCodeTable kB15Codes = BuildDctCodes(kB15Definitions);

// Codes by value, for values 0 ... N - 1; values the table lacks keep {0, 0}.
template <size_t N, size_t M>
consteval std::array<VlcCode, N> BuildCodes(const std::array<VlcDefinition, M>& defs) {
  std::array<VlcCode, N> codes{};
  for (const VlcDefinition& def : defs) {
    if (def.value >= 0 && static_cast<size_t>(def.value) < N) {
      codes[static_cast<size_t>(def.value)] = {def.code, def.length};
    }
  }
  return codes;
}
constexpr auto kIncrementCodes = BuildCodes<34>(kB1Definitions);  // escape left out
constexpr auto kIntraTypeCodes = BuildCodes<32>(kB2Definitions);
constexpr auto kBTypeCodes = BuildCodes<32>(kB4Definitions);
constexpr auto kPatternCodes = BuildCodes<64>(kB9Definitions);
constexpr auto kMotionCodes = BuildCodes<17>(kB10Definitions);

template <size_t N>
VlcCode CodeOf(const std::array<VlcCode, N>& codes, int value) {
  if (value < 0 || static_cast<size_t>(value) >= N) return {0, 0};
  return codes[static_cast<size_t>(value)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------

constinit const std::array<VlcEntry, 2048> kMacroblockAddressIncrementLookup =
    BuildLookup<2048>(kB1Definitions, 0, 0, 11);
constinit const std::array<VlcEntry, 512> kCodedBlockPatternLookup =
    BuildLookup<512>(kB9Definitions, 0, 0, 9);
constinit const std::array<VlcEntry, 2048> kMotionCodeLookup = BuildMotionCodeLookup();
constinit const std::array<VlcCode, 512> kMotionDeltaCodes = BuildMotionDeltaCodes();
constinit const std::array<std::array<VlcCode, kDcSizes>, 2> kDcSizeCodes = {
    BuildCodes<kDcSizes>(kB12Definitions), BuildCodes<kDcSizes>(kB13Definitions)};
constinit const std::array<VlcEntry, 32> kDcSizeLumaLookup =
    BuildLookup<32>(kB12Definitions, 0, 0, 5);
constinit const std::array<VlcEntry, 16> kDcSizeLumaLongLookup =
    BuildLookup<16>(kB12Definitions, 0x1F, 5, 4);
constinit const std::array<VlcEntry, 32> kDcSizeChromaLookup =
    BuildLookup<32>(kB13Definitions, 0, 0, 5);
constinit const std::array<VlcEntry, 32> kDcSizeChromaLongLookup =
    BuildLookup<32>(kB13Definitions, 0x1F, 5, 5);
constinit const std::array<VlcEntry, 512> kDcSizeLumaWideLookup =
    BuildLookup<512>(kB12Definitions, 0, 0, 9);
constinit const std::array<VlcEntry, 1024> kDcSizeChromaWideLookup =
    BuildLookup<1024>(kB13Definitions, 0, 0, 10);
constinit const DctLookup kDctB14FirstLookup = kB14FirstLookup;
constinit const DctLookup kDctB14NextLookup = kB14NextLookup;
constinit const DctLookup kDctB15Lookup = kB15Lookup;
constinit const DctRunLookup kDctB14RunLookup = BuildDctRunLookup(kB14NextLookup);
constinit const DctRunLookup kDctB15RunLookup = BuildDctRunLookup(kB15Lookup);
constinit const DctLongLookup kDctB14LongLookup = BuildDctLongLookup(kB14NextLookup);
constinit const DctLongLookup kDctB15LongLookup = BuildDctLongLookup(kB15Lookup);

static_assert(Filled(BuildLookup<2048>(kB1Definitions, 0, 0, 11)), "B.1 is not prefix-free");
static_assert(Filled(BuildLookup<4>(kB2Definitions, 0, 0, 2)), "B.2 is not prefix-free");
static_assert(Filled(BuildLookup<64>(kB4Definitions, 0, 0, 6)), "B.4 is not prefix-free");
static_assert(Filled(BuildLookup<512>(kB9Definitions, 0, 0, 9)), "B.9 is not prefix-free");
static_assert(Filled(BuildLookup<512>(kB10Definitions, 0, 1, 9)), "B.10 is not prefix-free");
static_assert(Filled(BuildLookup<32>(kB12Definitions, 0, 0, 5)), "B.12 is not prefix-free");
static_assert(Filled(BuildLookup<16>(kB12Definitions, 0x1F, 5, 4)), "B.12 is not prefix-free");
static_assert(Filled(BuildLookup<32>(kB13Definitions, 0, 0, 5)), "B.13 is not prefix-free");
static_assert(Filled(BuildLookup<32>(kB13Definitions, 0x1F, 5, 5)), "B.13 is not prefix-free");
static_assert(Filled(kB14FirstLookup), "B.14 clash");
static_assert(Filled(kB14NextLookup), "B.14 clash");
static_assert(Filled(kB15Lookup), "B.15 clash");

std::span<const VlcDefinition> MacroblockAddressIncrementDefinitions() {
  return kB1Definitions;
}
std::span<const VlcDefinition> IntraMacroblockTypeDefinitions() {
  return kB2Definitions;
}
std::span<const VlcDefinition> BMacroblockTypeDefinitions() {
  return kB4Definitions;
}
std::span<const VlcDefinition> CodedBlockPatternDefinitions() {
  return kB9Definitions;
}
std::span<const VlcDefinition> MotionCodeDefinitions() {
  return kB10Definitions;
}
std::span<const VlcDefinition> DcSizeLumaDefinitions() {
  return kB12Definitions;
}
std::span<const VlcDefinition> DcSizeChromaDefinitions() {
  return kB13Definitions;
}
std::span<const DctDefinition> DctDefinitions(DctTable table) {
  if (table == DctTable::kB14) return kB14Definitions;
  return kB15Definitions;
}

VlcCode MacroblockAddressIncrementCode(int increment) {
  return CodeOf(kIncrementCodes, increment);
}
VlcCode MacroblockEscapeCode() {
  const VlcDefinition& escape = kB1Definitions.back();
  return {escape.code, escape.length};
}
VlcCode IntraMacroblockTypeCode(int flags) {
  return CodeOf(kIntraTypeCodes, flags);
}
VlcCode BMacroblockTypeCode(int flags) {
  return CodeOf(kBTypeCodes, flags);
}
VlcCode MotionCode(int magnitude) {
  return CodeOf(kMotionCodes, magnitude);
}
VlcCode DcSizeLumaCode(int size) {
  return CodeOf(kDcSizeCodes[0], size);
}
VlcCode DcSizeChromaCode(int size) {
  return CodeOf(kDcSizeCodes[1], size);
}
VlcCode CodedBlockPatternCode(int pattern) {
  return CodeOf(kPatternCodes, pattern);
}

std::optional<VlcCode> DctCode(DctTable table, int run, int absLevel, bool firstCoefficient) {
  if (run < 0 || run > kMaxDctRun || absLevel < 1 || absLevel > kMaxDctLevel) return std::nullopt;
  if (table == DctTable::kB14 && firstCoefficient && run == 0 && absLevel == 1) {
    return VlcCode{kB14FirstOneOne.code, kB14FirstOneOne.length};
  }
  const DctCodeTable& codes = table == DctTable::kB14 ? kB14Codes : kB15Codes;
  VlcCode code = codes[static_cast<size_t>(run)][static_cast<size_t>(absLevel)];
  if (code.length == 0) return std::nullopt;
  return code;
}

VlcCode DctEndOfBlock(DctTable table) {
  Bits eob = table == DctTable::kB14 ? kB14EndOfBlock : kB15EndOfBlock;
  return {eob.code, eob.length};
}
VlcCode DctEscape() {
  return {kEscape.code, kEscape.length};
}

}  // namespace reelout
