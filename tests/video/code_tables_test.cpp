#include "video/code_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace reelout {
namespace {

std::string ToBits(uint32_t code, int length) {
  std::string bits;
  for (int i = length - 1; i >= 0; --i) bits += ((code >> i) & 1) ? '1' : '0';
  return bits;
}
std::string ToBits(VlcCode code) {
  return ToBits(code.code, code.length);
}

struct Word {
  uint32_t code;
  int length;
};

std::vector<Word> Words(std::span<const VlcDefinition> defs) {
  std::vector<Word> words;
  for (const VlcDefinition& d : defs) words.push_back({d.code, d.length});
  return words;
}

// The complete code words of a DCT table as a decoder meets them: sign bits, escape, EOB.
std::vector<Word> DctWords(DctTable table, bool first) {
  std::vector<Word> words;
  for (const DctDefinition& d : DctDefinitions(table)) {
    VlcCode c = *DctCode(table, d.run, d.level, first);
    words.push_back({c.code << 1, c.length + 1});
    words.push_back({c.code << 1 | 1, c.length + 1});
  }
  words.push_back({DctEscape().code, DctEscape().length});
  if (!first) words.push_back({DctEndOfBlock(table).code, DctEndOfBlock(table).length});
  return words;
}

// The code space a table leaves unused, in units of 2^-16 of all bit strings (code words are
// at most 17 bits long, hence the halves). Tables B.1, B.9, B.10 and B.14 cover everything
// except the strings the standard calls invalid.
double UnusedSpace(const std::vector<Word>& words) {
  int64_t used = 0;
  for (const Word& w : words) used += int64_t{1} << (24 - w.length);
  return static_cast<double>((int64_t{1} << 24) - used) / 256;
}

TEST(CodeTablesTest, CodeSpaceLeftUnusedIsWhatTheStandardLeaves) {
  // B.1: the eleven-bit strings 0000 0000 000 ... 0000 0000 111 and 0000 0001 001 ...
  // 0000 0010 111 (MPEG-1 stuffing among them).
  EXPECT_EQ(UnusedSpace(Words(MacroblockAddressIncrementDefinitions())), (8 + 15) * 32);
  EXPECT_EQ(UnusedSpace(Words(CodedBlockPatternDefinitions())), 128);  // '000000000'
  // B.10 after its first '0': nothing below '000001100'; counted with sign bits.
  std::vector<Word> motion;
  for (const VlcDefinition& d : MotionCodeDefinitions()) {
    motion.push_back({d.code, d.length + (d.value != 0 ? 1 : 0)});
    if (d.value != 0) motion.push_back(motion.back());
  }
  EXPECT_EQ(UnusedSpace(motion), 12 * 64);
  EXPECT_EQ(UnusedSpace(Words(DcSizeLumaDefinitions())), 0);
  EXPECT_EQ(UnusedSpace(Words(DcSizeChromaDefinitions())), 0);
  EXPECT_EQ(UnusedSpace(DctWords(DctTable::kB14, true)), 16);  // twelve zero bits
  EXPECT_EQ(UnusedSpace(DctWords(DctTable::kB14, false)), 16);
  // B.15 also leaves six 12-bit and four 13-bit code words of B.14 unassigned.
  EXPECT_EQ(UnusedSpace(DctWords(DctTable::kB15, false)), 16 + 6 * 16 + 4 * 8);
}

// Bits as the standard prints them: each string is the peek, and the entry is the code word
// that begins it.
uint32_t FromBits(const char* bits) {
  uint32_t value = 0;
  for (; *bits; ++bits) {
    if (*bits != ' ') value = value << 1 | static_cast<uint32_t>(*bits == '1');
  }
  return value;
}

struct LookupCheck {
  const char* what;
  std::span<const VlcEntry> table;
  const char* peek;  // exactly the table's index width
  int value;
  int length;  // 0: no code word begins these bits
};

TEST(CodeTablesTest, ShortTablesDecodeTheStandardsBits) {
  const LookupCheck checks[] = {
      {"MAI 1", kMacroblockAddressIncrementLookup, "1 0000000000", 1, 1},
      {"MAI 10", kMacroblockAddressIncrementLookup, "00001011 101", 10, 8},
      {"MAI 33", kMacroblockAddressIncrementLookup, "00000011000", 33, 11},
      {"escape", kMacroblockAddressIncrementLookup, "00000001000", kMacroblockEscape, 11},
      {"MPEG-1 stuffing", kMacroblockAddressIncrementLookup, "00000001111", 0, 0},
      {"CBP 60", kCodedBlockPatternLookup, "111 000000", 60, 3},
      {"CBP 63", kCodedBlockPatternLookup, "001100 111", 63, 6},
      {"CBP 0", kCodedBlockPatternLookup, "000000001", 0, 9},
      {"CBP nine zeros", kCodedBlockPatternLookup, "000000000", 0, 0},
      {"motion 0", kMotionCodeLookup, "1 0000000000", 0, 1},
      {"motion 1", kMotionCodeLookup, "01 0 11111111", 1, 3},
      {"motion -4", kMotionCodeLookup, "000011 1 1111", -4, 7},
      {"motion -16", kMotionCodeLookup, "0000001100 1", -16, 11},
      {"motion invalid", kMotionCodeLookup, "0000001011 0", 0, 0},
      {"luma 0", kDcSizeLumaLookup, "100 11", 0, 3},
      {"luma 1", kDcSizeLumaLookup, "00 111", 1, 2},
      {"luma long", kDcSizeLumaLookup, "11111", 0, 0},
      {"luma 8 after '11111'", kDcSizeLumaLongLookup, "10 11", 8, 2},
      {"luma 10 after '11111'", kDcSizeLumaLongLookup, "1110", 10, 4},
      {"chroma 0", kDcSizeChromaLookup, "00 111", 0, 2},
      {"chroma 3", kDcSizeChromaLookup, "110 00", 3, 3},
      {"chroma long", kDcSizeChromaLookup, "11111", 0, 0},
      {"chroma 11 after '11111'", kDcSizeChromaLongLookup, "11111", 11, 5},
  };
  for (const LookupCheck& c : checks) {
    const VlcEntry& e = c.table[FromBits(c.peek)];
    EXPECT_EQ(e.length, c.length) << c.what;
    if (c.length != 0) {
      EXPECT_EQ(e.value, c.value) << c.what;
    }
  }
}

// The one-look DC size tables give, for every index, the size and length that the two looks
// of the standard's split give.
TEST(CodeTablesTest, WideDcSizeLookupsAgreeWithTheSplitOnes) {
  struct Case {
    const char* what;
    std::span<const VlcEntry> wide, shortCodes, longCodes;
    int longBits;  // the bits after '11111' that the long table takes
  };
  const Case cases[] = {
      {"luma", kDcSizeLumaWideLookup, kDcSizeLumaLookup, kDcSizeLumaLongLookup, 4},
      {"chroma", kDcSizeChromaWideLookup, kDcSizeChromaLookup, kDcSizeChromaLongLookup, 5},
  };
  for (const Case& c : cases) {
    for (uint32_t peek = 0; peek < c.wide.size(); ++peek) {
      VlcEntry e = c.shortCodes[peek >> c.longBits];
      if (e.length == 0) {
        e = c.longCodes[peek & ((1u << c.longBits) - 1)];
        e.length = static_cast<uint8_t>(e.length + 5);
      }
      EXPECT_EQ(c.wide[peek].value, e.value) << c.what << " " << peek;
      EXPECT_EQ(c.wide[peek].length, e.length) << c.what << " " << peek;
    }
  }
}

// Every 16-bit string looks up to the one code word that begins it, or to kInvalid when none.
void ExpectDctLookupExact(const DctLookup& lookup, DctTable table, bool first) {
  std::vector<std::pair<Word, DctEntry>> words;
  for (const DctDefinition& d : DctDefinitions(table)) {
    VlcCode c = *DctCode(table, d.run, d.level, first);
    words.push_back({{c.code, c.length},
                     {static_cast<uint8_t>(c.length + 1), DctKind::kCoefficient,
                      static_cast<uint8_t>(d.run + 1)}});
  }
  words.push_back({{DctEscape().code, 6}, {24, DctKind::kEscape}});
  VlcCode eob = DctEndOfBlock(table);
  if (!first) {
    words.push_back(
        {{eob.code, eob.length}, {static_cast<uint8_t>(eob.length), DctKind::kEndOfBlock}});
  }
  int mismatches = 0;
  for (uint32_t peek = 0; peek < 0x10000; ++peek) {
    DctEntry expected{0, DctKind::kInvalid};
    for (const auto& [word, entry] : words) {
      if (peek >> (16 - word.length) == word.code) expected = entry;
    }
    DctEntry got = LookUpDct(lookup, peek);
    if (got.kind != expected.kind || got.copyLength != expected.copyLength ||
        got.positions != expected.positions) {
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(CodeTablesTest, DctLookupsMatchTheDefinitionsForEverySixteenBits) {
  ExpectDctLookupExact(kDctB14FirstLookup, DctTable::kB14, true);
  ExpectDctLookupExact(kDctB14NextLookup, DctTable::kB14, false);
  ExpectDctLookupExact(kDctB15Lookup, DctTable::kB15, false);
}

struct RunCheck {
  const char* what;
  const DctRunLookup& runs;
  const char* index;      // kDctRunBits bits
  int length, positions;  // positions: runs + 1, summed
  bool endsBlock;
};

// Codes and signs as the standard prints them; an entry stops before a code the index does not
// finish. An entry that ends the block, or covers nothing, advances past any scan position.
TEST(CodeTablesTest, DctRunLookupsCoverTheWholeCodesTheBitsBeginWith) {
  const RunCheck checks[] = {
      {"B.14 '011 s', eob", kDctB14RunLookup, "0110 10 000000000", 6, 2, true},
      {"B.14 '11 s' twice, eob", kDctB14RunLookup, "110 111 10 0000000", 8, 2, true},
      {"B.14 five '11 s'", kDctB14RunLookup, "110 111 110 111 110", 15, 5, false},
      {"B.14 sign beyond the index", kDctB14RunLookup, "110 110 110 110 011", 12, 4, false},
      {"B.14 a 13-bit code begun", kDctB14RunLookup, "110 000000001 000", 3, 1, false},
      {"B.14 escape first", kDctB14RunLookup, "000001 000000000", 0, 0, false},
      {"B.15 escape first", kDctB15RunLookup, "000001 111111111", 0, 0, false},
      {"B.14 eob alone", kDctB14RunLookup, "10 0000000000000", 2, 0, true},
      {"B.15 '10 s', '110 s', eob", kDctB15RunLookup, "100 1100 0110 0000", 11, 2, true},
      {"B.15 eob does not fit", kDctB15RunLookup, "100 100 100 100 011", 12, 4, false},
      {"B.15 run 1 '010 s', run 2 '0010 1 s'", kDctB15RunLookup, "0100 00101 1 00000", 10, 5,
       false},
  };
  for (const RunCheck& c : checks) {
    DctRunEntry e = c.runs[FromBits(c.index)];
    EXPECT_EQ(e.Length(), c.length) << c.what;
    EXPECT_EQ(e.Positions(), c.positions) << c.what;
    EXPECT_EQ(e.EndsBlock(), c.endsBlock) << c.what;
    EXPECT_EQ(63 + e.Advance() > 63 + 63, c.endsBlock || c.length == 0) << c.what;
  }
}

// Every index of a run look-up against the table's definition alone: the complete elements
// (code word and sign) that begin it, each found as the one word of the definition that
// prefixes the bits left, up to an escape, a word the bits do not finish or end_of_block.
void ExpectRunLookupFollowsTheDefinition(const DctRunLookup& runs, DctTable table) {
  struct Element {
    Word word;
    int positions;  // 0 for end_of_block
  };
  std::vector<Element> elements;
  for (const DctDefinition& d : DctDefinitions(table)) {
    for (uint32_t sign = 0; sign < 2; ++sign) {
      elements.push_back({{d.code << 1 | sign, d.length + 1}, d.run + 1});
    }
  }
  elements.push_back({{DctEndOfBlock(table).code, DctEndOfBlock(table).length}, 0});
  int mismatches = 0;
  for (uint32_t index = 0; index < runs.size(); ++index) {
    int length = 0;
    int positions = 0;
    bool endsBlock = false;
    for (bool more = true; more && !endsBlock;) {
      more = false;
      int left = kDctRunBits - length;
      uint32_t bits = index & ((1u << left) - 1);
      for (const Element& e : elements) {
        if (e.word.length > left || bits >> (left - e.word.length) != e.word.code) continue;
        length += e.word.length;
        positions += e.positions;
        endsBlock = e.positions == 0;
        more = true;
        break;
      }
    }
    DctRunEntry got = runs[index];
    if (got.Length() != length || got.Positions() != positions || got.EndsBlock() != endsBlock) {
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(CodeTablesTest, DctRunLookupsFollowTheDefinitionsForEveryIndex) {
  ExpectRunLookupFollowsTheDefinition(kDctB14RunLookup, DctTable::kB14);
  ExpectRunLookupFollowsTheDefinition(kDctB15RunLookup, DctTable::kB15);
}

struct LongCheck {
  const char* what;
  const DctLongLookup& longs;
  const char* index;  // kDctLongBits bits after the seven zeros
  int length, positions;
};

// After seven zeros, one whole code of 12 to 16 bits and its sign; nothing for the code words
// that the table leaves unassigned.
TEST(CodeTablesTest, DctLongLookupsHoldTheCodesAfterSevenZeros) {
  const LongCheck checks[] = {
      {"B.14 (0, 8) '0000 0001 1101 s'", kDctB14LongLookup, "11101 1 0000", 13, 1},
      {"B.14 (1, 6) '0000 0000 1011 0 s'", kDctB14LongLookup, "010110 0 000", 14, 2},
      {"B.14 (1, 18) '0000 0000 0001 0000 s'", kDctB14LongLookup, "000010000 1", 17, 2},
      {"B.15 leaves (0, 8) of B.14 unassigned", kDctB15LongLookup, "11101 1 0000", 0, 0},
      {"B.15 (17, 1) '0000 0001 1111 s'", kDctB15LongLookup, "11111 0 0000", 13, 18},
      {"twelve zeros and more", kDctB14LongLookup, "00000 11111", 0, 0},
  };
  for (const LongCheck& c : checks) {
    DctRunEntry e = c.longs[FromBits(c.index)];
    EXPECT_EQ(e.Length(), c.length) << c.what;
    EXPECT_EQ(e.Positions(), c.positions) << c.what;
    EXPECT_FALSE(e.EndsBlock()) << c.what;
  }
}

// An entry that covers nothing must stop every scan, or a scan would stand still on it: every
// entry of every table either covers bits or advances past any position.
TEST(CodeTablesTest, DctRunAndLongEntriesCoverBitsOrStopTheScan) {
  auto stalls = [](std::span<const DctRunEntry> entries) {
    return std::count_if(entries.begin(), entries.end(), [](DctRunEntry e) {
      return e.Length() == 0 && e.Advance() < DctRunEntry::kNothing;
    });
  };
  EXPECT_EQ(stalls(kDctB14RunLookup), 0);
  EXPECT_EQ(stalls(kDctB15RunLookup), 0);
  EXPECT_EQ(stalls(kDctB14LongLookup), 0);
  EXPECT_EQ(stalls(kDctB15LongLookup), 0);
}

struct SpotCheck {
  const char* what;
  VlcCode code;
  const char* bits;
};

TEST(CodeTablesTest, CodeWordsAgreeWithTheStandard) {
  const SpotCheck checks[] = {
      {"MAI 1", MacroblockAddressIncrementCode(1), "1"},
      {"MAI 10", MacroblockAddressIncrementCode(10), "00001011"},
      {"MAI 21", MacroblockAddressIncrementCode(21), "0000010010"},
      {"MAI 33", MacroblockAddressIncrementCode(33), "00000011000"},
      {"escape", MacroblockEscapeCode(), "00000001000"},
      {"MAI 0", MacroblockAddressIncrementCode(0), ""},
      {"MAI 34", MacroblockAddressIncrementCode(34), ""},
      {"I intra", IntraMacroblockTypeCode(kMacroblockIntra), "1"},
      {"I intra quant", IntraMacroblockTypeCode(kMacroblockQuant + kMacroblockIntra), "01"},
      {"I forward", IntraMacroblockTypeCode(kMacroblockMotionForward), ""},
      {"B forward", BMacroblockTypeCode(kMacroblockMotionForward), "0010"},
      {"B forward coded quant",
       BMacroblockTypeCode(kMacroblockQuant + kMacroblockMotionForward + kMacroblockPattern),
       "000011"},
      {"B backward coded", BMacroblockTypeCode(kMacroblockMotionBackward + kMacroblockPattern),
       "011"},
      {"B intra", BMacroblockTypeCode(kMacroblockIntra), "00011"},
      {"B intra quant", BMacroblockTypeCode(kMacroblockQuant + kMacroblockIntra), "000001"},
      {"B intra pattern", BMacroblockTypeCode(kMacroblockIntra + kMacroblockPattern), ""},
      {"CBP 60", CodedBlockPatternCode(60), "111"},
      {"CBP 0", CodedBlockPatternCode(0), "000000001"},
      {"CBP 39", CodedBlockPatternCode(39), "000000010"},
      {"CBP 63", CodedBlockPatternCode(63), "001100"},
      {"CBP 43", CodedBlockPatternCode(43), "00010000"},
      {"motion 0", MotionCode(0), "1"},
      {"motion 4", MotionCode(4), "000011"},
      {"motion 7", MotionCode(7), "0000011"},
      {"motion 11", MotionCode(11), "0000010001"},
      {"motion 16", MotionCode(16), "0000001100"},
      {"motion 17", MotionCode(17), ""},
      {"luma 0", DcSizeLumaCode(0), "100"},
      {"luma 1", DcSizeLumaCode(1), "00"},
      {"luma 8", DcSizeLumaCode(8), "1111110"},
      {"luma 10", DcSizeLumaCode(10), "111111110"},
      {"luma 11", DcSizeLumaCode(11), "111111111"},
      {"chroma 0", DcSizeChromaCode(0), "00"},
      {"chroma 3", DcSizeChromaCode(3), "110"},
      {"chroma 11", DcSizeChromaCode(11), "1111111111"},
      {"B.14 0,1 first", *DctCode(DctTable::kB14, 0, 1, true), "1"},
      {"B.14 0,1", *DctCode(DctTable::kB14, 0, 1, false), "11"},
      {"B.14 0,2", *DctCode(DctTable::kB14, 0, 2, false), "0100"},
      {"B.14 0,5", *DctCode(DctTable::kB14, 0, 5, false), "00100110"},
      {"B.14 13,1", *DctCode(DctTable::kB14, 13, 1, false), "00100000"},
      {"B.14 0,12", *DctCode(DctTable::kB14, 0, 12, false), "0000000011010"},
      {"B.14 0,32", *DctCode(DctTable::kB14, 0, 32, false), "000000000011000"},
      {"B.14 31,1", *DctCode(DctTable::kB14, 31, 1, false), "0000000000011011"},
      {"B.14 eob", DctEndOfBlock(DctTable::kB14), "10"},
      {"B.15 0,1 first", *DctCode(DctTable::kB15, 0, 1, true), "10"},
      {"B.15 0,2", *DctCode(DctTable::kB15, 0, 2, false), "110"},
      {"B.15 0,3", *DctCode(DctTable::kB15, 0, 3, false), "0111"},
      {"B.15 9,1", *DctCode(DctTable::kB15, 9, 1, false), "1111000"},
      {"B.15 5,2", *DctCode(DctTable::kB15, 5, 2, false), "000000100"},
      {"B.15 2,4", *DctCode(DctTable::kB15, 2, 4, false), "0000001100"},
      {"B.15 0,15", *DctCode(DctTable::kB15, 0, 15, false), "11111111"},
      {"B.15 1,6", *DctCode(DctTable::kB15, 1, 6, false), "0000000010110"},
      {"B.15 eob", DctEndOfBlock(DctTable::kB15), "0110"},
      {"escape", DctEscape(), "000001"},
  };
  for (const SpotCheck& c : checks) EXPECT_EQ(ToBits(c.code), c.bits) << c.what;
  EXPECT_FALSE(DctCode(DctTable::kB14, 0, 41, false));
  EXPECT_FALSE(DctCode(DctTable::kB14, 2, 6, false));
  EXPECT_FALSE(DctCode(DctTable::kB15, 32, 1, false));
}

}  // namespace
}  // namespace reelout
