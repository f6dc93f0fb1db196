#include "video/code_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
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

bool IsPrefix(Word a, Word b) {
  return a.length <= b.length && b.code >> (b.length - a.length) == a.code;
}

void ExpectPrefixFree(const std::vector<Word>& words, const char* table) {
  for (size_t i = 0; i < words.size(); ++i) {
    for (size_t j = 0; j < words.size(); ++j) {
      if (i != j) {
        EXPECT_FALSE(IsPrefix(words[i], words[j]))
            << table << ": " << ToBits(words[i].code, words[i].length) << " begins "
            << ToBits(words[j].code, words[j].length);
      }
    }
  }
}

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

TEST(CodeTablesTest, EveryTableIsPrefixFree) {
  ExpectPrefixFree(Words(MacroblockAddressIncrementDefinitions()), "B.1");
  ExpectPrefixFree(Words(CodedBlockPatternDefinitions()), "B.9");
  ExpectPrefixFree(Words(MotionCodeDefinitions()), "B.10");
  ExpectPrefixFree(Words(DcSizeLumaDefinitions()), "B.12");
  ExpectPrefixFree(Words(DcSizeChromaDefinitions()), "B.13");
  ExpectPrefixFree(DctWords(DctTable::kB14, true), "B.14 first");
  ExpectPrefixFree(DctWords(DctTable::kB14, false), "B.14");
  ExpectPrefixFree(DctWords(DctTable::kB15, false), "B.15");
}

// Each table holds exactly the entries of the standard.
TEST(CodeTablesTest, TablesHaveTheStandardsEntryCounts) {
  EXPECT_EQ(MacroblockAddressIncrementDefinitions().size(), 34u);
  EXPECT_EQ(CodedBlockPatternDefinitions().size(), 64u);
  EXPECT_EQ(MotionCodeDefinitions().size(), 17u);
  EXPECT_EQ(DcSizeLumaDefinitions().size(), 12u);
  EXPECT_EQ(DcSizeChromaDefinitions().size(), 12u);
  EXPECT_EQ(DctDefinitions(DctTable::kB14).size(), 111u);
  EXPECT_EQ(DctDefinitions(DctTable::kB15).size(), 111u);
  std::vector<bool> seen(64);
  for (const VlcDefinition& d : CodedBlockPatternDefinitions()) seen[d.value] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);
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

// Every code word, followed by any bits, reads back through its look-up table to itself.
template <size_t N>
void ExpectReadsBack(const std::array<VlcEntry, N>& lookup, std::span<const VlcDefinition> defs,
                     int width, int skip, const char* table) {
  for (const VlcDefinition& d : defs) {
    int rest = d.length - skip;
    if (rest <= 0 || rest > width) continue;
    uint32_t tail = d.code & ((1u << rest) - 1);
    for (uint32_t after = 0; after < (1u << (width - rest)); ++after) {
      const VlcEntry& e = lookup[tail << (width - rest) | after];
      EXPECT_EQ(e.value, d.value) << table << " " << ToBits(d.code, d.length);
      EXPECT_EQ(e.length, rest) << table << " " << ToBits(d.code, d.length);
    }
  }
}

TEST(CodeTablesTest, ShortTablesReadBackEveryDefinition) {
  ExpectReadsBack(kMacroblockAddressIncrementLookup, MacroblockAddressIncrementDefinitions(), 11, 0,
                  "B.1");
  ExpectReadsBack(kCodedBlockPatternLookup, CodedBlockPatternDefinitions(), 9, 0, "B.9");
  ExpectReadsBack(kMotionCodeTailLookup, MotionCodeDefinitions(), 9, 1, "B.10");
  ExpectReadsBack(kDcSizeLumaLookup, DcSizeLumaDefinitions(), 5, 0, "B.12");
  ExpectReadsBack(kDcSizeLumaLongLookup, DcSizeLumaDefinitions(), 4, 5, "B.12 long");
  ExpectReadsBack(kDcSizeChromaLookup, DcSizeChromaDefinitions(), 5, 0, "B.13");
  ExpectReadsBack(kDcSizeChromaLongLookup, DcSizeChromaDefinitions(), 5, 5, "B.13 long");
  EXPECT_EQ(kDcSizeLumaLookup[31].length, 0);  // '11111' continues in the long table
  EXPECT_EQ(kDcSizeChromaLookup[31].length, 0);
  EXPECT_EQ(kMacroblockAddressIncrementLookup[0x00F].length, 0);  // MPEG-1 stuffing
  EXPECT_EQ(kCodedBlockPatternLookup[0].length, 0);
  EXPECT_EQ(kMotionCodeTailLookup[11].length, 0);
  EXPECT_EQ(kMotionCodeTailLookup[12].length, 9);
}

// Every 16-bit string looks up to the one code word that begins it, or to kInvalid when none.
void ExpectDctLookupExact(const DctLookup& lookup, DctTable table, bool first) {
  std::vector<std::pair<Word, DctEntry>> words;
  for (const DctDefinition& d : DctDefinitions(table)) {
    VlcCode c = *DctCode(table, d.run, d.level, first);
    words.push_back(
        {{c.code, c.length}, {static_cast<uint8_t>(c.length + 1), DctKind::kCoefficient}});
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
    if (got.kind != expected.kind || got.copyLength != expected.copyLength) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(CodeTablesTest, DctLookupsMatchTheDefinitionsForEverySixteenBits) {
  ExpectDctLookupExact(kDctB14FirstLookup, DctTable::kB14, true);
  ExpectDctLookupExact(kDctB14NextLookup, DctTable::kB14, false);
  ExpectDctLookupExact(kDctB15Lookup, DctTable::kB15, false);
}

struct RunCase {
  const char* name;
  const DctRunLookup& runs;
  const DctLookup& first;
  const DctLookup& next;
};

// Every entry of a run table must be what reading its codes one at a time gives, whatever bits
// follow the index: the same codes, and the first code that it leaves out must not be a whole
// coefficient or end_of_block inside the index.
TEST(CodeTablesTest, DctRunLookupsAgreeWithReadingOneCodeAtATime) {
  const RunCase cases[] = {
      {"B.14 from the first code", kDctB14FirstRunLookup, kDctB14FirstLookup, kDctB14NextLookup},
      {"B.14 from a later code", kDctB14NextRunLookup, kDctB14NextLookup, kDctB14NextLookup},
      {"B.15", kDctB15RunLookup, kDctB15Lookup, kDctB15Lookup},
  };
  for (const RunCase& c : cases) {
    int mismatches = 0;
    for (uint32_t index = 0; index < (1u << kDctRunBits); ++index) {
      for (uint32_t tail : {0u, ~0u}) {
        // The index, then 32 bits of tail: enough for any element read from inside the index.
        uint64_t bits = uint64_t{index} << (64 - kDctRunBits) | uint64_t{tail}
                                                                    << (32 - kDctRunBits);
        int at = 0, codes = 0;
        bool ended = false;
        const DctLookup* table = &c.first;
        for (;;) {
          DctEntry e = LookUpDct(*table, static_cast<uint32_t>(bits << at >> 48));
          bool whole = (e.kind == DctKind::kCoefficient || e.kind == DctKind::kEndOfBlock) &&
                       at + e.copyLength <= kDctRunBits;
          if (!whole) break;
          at += e.copyLength;
          if (e.kind == DctKind::kEndOfBlock) {
            ended = true;
            break;
          }
          ++codes;
          table = &c.next;
        }
        DctRunEntry r = c.runs[index];
        if (r.length != at || r.codes != codes || (r.endsBlock != 0) != ended) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << c.name;
  }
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
