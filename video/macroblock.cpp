#include "video/macroblock.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "video/code_tables.h"

namespace reelout {
namespace {

// A run of escapes longer than any picture is damage; the count stops growing there so that
// it cannot overflow however long the damaged data is.
constexpr int kMaxIncrement = 1 << 20;

constexpr int kMaxDcDifferential = 2047;  // dct_dc_size 11
constexpr int kLastPosition = 63;         // the last coefficient of a block in scan order

// The blocks each coded_block_pattern names. The baseline x86-64 instruction set has no
// popcount, so std::popcount would be a library call for every coded macroblock.
consteval std::array<uint8_t, 64> CountBlocksCoded() {
  std::array<uint8_t, 64> counts{};
  for (unsigned p = 0; p < counts.size(); ++p) counts[p] = static_cast<uint8_t>(std::popcount(p));
  return counts;
}
constexpr auto kBlocksCoded = CountBlocksCoded();

// Without a branch: the sign of a differential is as random as the picture. A differential
// whose first bit is 0 is negative; size 0 (no bits) gives 0 - 1 + 1.
[[gnu::always_inline]] inline int DcDifferential(uint32_t bits, int size) {
  auto v = static_cast<int>(bits);
  int negative = ((v << 1) >> size) == 0;
  return v - (((1 << size) - 1) & -negative);
}

// B.12 or B.13 from one look: every index of the wide tables begins a code word.
VlcEntry DcSizeAt(uint64_t window, int component) {
  return component == 0 ? kDcSizeLumaWideLookup[window >> (64 - 9)]
                        : kDcSizeChromaWideLookup[window >> (64 - 10)];
}

// The differential d against R, at most 11 + 11 bits, as one field.
BitField RecodedDc(int component, int32_t d) {
  int size = BitLength(static_cast<uint32_t>(std::abs(d)));
  VlcCode code = kDcSizeCodes[component == 0 ? 0 : 1][static_cast<size_t>(size)];
  BitField field;
  field.Append(code.code, code.length);
  if (size != 0) field.Append(static_cast<uint32_t>(d < 0 ? d + (1 << size) - 1 : d), size);
  return field;
}

void RecodeDc(ElementContext& c, int component) {
  BitReader in = c.reader;
  uint64_t window = in.Window();
  VlcEntry e = DcSizeAt(window, component);
  int n = e.length + e.value;  // at most 10 + 11 bits
  auto bits = static_cast<uint32_t>(window >> (64 - n));
  in.SkipBits(n);
  c.reader = in;
  int32_t old = c.dcPredictor[component];
  c.dcPredictor[component] = old + DcDifferential(bits & ((1u << e.value) - 1), e.value);
  if (old == c.dcReset) {
    // The decoder's predictor and the game's agree: the input bits say it already.
    c.writer.Put(bits, n);
    return;
  }
  int32_t d = c.dcPredictor[component] - c.dcReset;
  if (std::abs(d) > kMaxDcDifferential) {
    c.diagnostics.Report(
        component == 0 ? (d < 0 ? Diagnostic::kLuminanceBelow : Diagnostic::kLuminanceAbove)
                       : (d < 0 ? Diagnostic::kChrominanceBelow : Diagnostic::kChrominanceAbove));
    // The block still needs a DC: the nearest that can be coded keeps the slice valid.
    d = std::clamp(d, -kMaxDcDifferential, kMaxDcDifferential);
  }
  BitField field = RecodedDc(component, d);
  c.writer.Put(static_cast<uint32_t>(field.bits), field.length);
}

// One B.10 motion code with its sign, from one look. A code word that B.10 does not know
// takes its first bit, a '0', as motion code 0.
int ReadMotionCodeFrom(BitReader& in, VideoDiagnostics& diagnostics) {
  VlcEntry e = kMotionCodeLookup[in.PeekBits(11)];
  if (e.length == 0) {
    diagnostics.Report(Diagnostic::kInvalidMotionCode);
    in.SkipBits(1);
    return 0;
  }
  in.SkipBits(e.length);
  return e.value;
}

// Motion deltas are written modulo the range of f_code 5, [-256, 255] half samples: the
// decoder reconstructs vectors modulo that range, so the vector it sees is the game's vector
// modulo 512 even for deltas that one wrap cannot bring into range (a vector component outside
// [-256, 255] has no other representation).
int WrapMotionDelta(int delta) {
  return ((delta + 256) & 511) - 256;  // modulo 512, also for negative deltas
}

// The B.10 code word of |code| and, for a non-zero code, its sign bit.
void AppendMotionCode(BitField& field, int code) {
  VlcCode word = MotionCode(std::abs(code));
  field.Append(word.code, word.length);
  if (code != 0) field.Append(code < 0 ? 1 : 0, 1);
}

// motion_code and motion_residual of one delta for r_size 4, at most 15 bits.
void AppendMotionDelta(BitField& field, int delta) {
  VlcCode code = kMotionDeltaCodes[static_cast<size_t>(WrapMotionDelta(delta) + 256)];
  field.Append(code.code, code.length);
}

// The game's absolute vector, in half samples: it stores whole-sample vectors as 16-sample
// steps and single samples.
struct GameVector {
  int x;
  int y;
};
GameVector VectorOf(const std::array<int, 4>& m) {  // the codes in the order of the data
  return {2 * (16 * m[0] + m[2]), 2 * (16 * m[1] + m[3])};
}
// The four codes, of at most 11 bits each, from one window; one at a time when one of them is
// not a code word.
GameVector ReadGameVector(ElementContext& c) {
  BitReader in = c.reader;
  uint64_t window = in.Window();
  std::array<int, 4> m;
  int used = 0;
  for (int& code : m) {
    VlcEntry e = kMotionCodeLookup[window >> (64 - 11)];
    if (e.length == 0) {
      for (int& each : m) each = ReadMotionCodeFrom(c.reader, c.diagnostics);
      return VectorOf(m);
    }
    code = e.value;
    window <<= e.length;
    used += e.length;
  }
  in.SkipBits(used);
  c.reader = in;
  return VectorOf(m);
}

void AppendType(BitField& field, int flags) {
  VlcCode type = BMacroblockTypeCode(flags);
  field.Append(type.code, type.length);
}

// Both deltas gather in one field and go to the writer at once.
void WriteMotionVector(ElementContext& c, int x, int y, const BitField& before) {
  int dx = x - c.motionPredictor[0];
  int dy = y - c.motionPredictor[1];
  c.motionPredictor = {x, y};
  BitField field = before;
  AppendMotionDelta(field, dx);
  AppendMotionDelta(field, dy);
  c.writer.WriteField(field);
}

// The two kinds of block, as compile-time constants of the coefficient loop.
struct IntraBlock {
  static constexpr const DctLookup& kCodes = kDctB15Lookup;  // one code at a look
  static constexpr const DctRunLookup& kRuns = kDctB15RunLookup;
  static constexpr const DctLongLookup& kLongs = kDctB15LongLookup;
  static constexpr int kLastBeforeCodes = 0;  // the DC is coefficient 0
  static constexpr bool kFirstCodeForm = false;
  static constexpr VlcCode kEndOfBlock = {0b0110, 4};
  static constexpr VlcCode kEmptyBlock = kEndOfBlock;  // the DC alone
  static constexpr Diagnostic kInvalid = Diagnostic::kInvalidIntraCode;
  static constexpr Diagnostic kBounds = Diagnostic::kIntraCoefficientBounds;
};
struct NonIntraBlock {
  // The later-code form: the first code's own form '1s' is taken before the first look.
  static constexpr const DctLookup& kCodes = kDctB14NextLookup;
  static constexpr const DctRunLookup& kRuns = kDctB14RunLookup;
  static constexpr const DctLongLookup& kLongs = kDctB14LongLookup;
  static constexpr int kLastBeforeCodes = -1;
  static constexpr bool kFirstCodeForm = true;
  static constexpr VlcCode kEndOfBlock = {0b10, 2};
  // A coded block needs a coefficient: '1s' (run 0, level +1), then end_of_block.
  static constexpr VlcCode kEmptyBlock = {0b1010, 4};
  static constexpr Diagnostic kInvalid = Diagnostic::kInvalidNonIntraCode;
  static constexpr Diagnostic kBounds = Diagnostic::kNonIntraCoefficientBounds;
};

// A run of elements that are copied unchanged. Each is scanned only for where it ends (and a
// DC differential for its predictor), on a copy of the reader in locals; Finish then writes the
// whole run as one span of bits and hands the reader back, so a copied element costs a look-up
// and a skip but no write.
class CopiedRun {
 public:
  explicit CopiedRun(ElementContext& c) : c_(c), in_(c.reader), start_(in_.Position()) {}

  // dct_dc_size and dct_dc_differential; the predictor follows the game's differential.
  [[gnu::always_inline]] void Dc(int component) {
    BitReader in = in_;
    in.SkipBits(DcFrom(in.Window(), component));
    in_ = in;
  }

  // The coefficient codes through end_of_block. Short codes go several at a look, codes after
  // seven zeros one at a look; anything else (an escape, a code word that no table knows, a
  // code that passes the bound, end_of_block past it) goes to SingleCode. Whatever the data,
  // the block written is a valid one: it ends with end_of_block and stays within 64
  // coefficients.
  //
  // The reader stays in locals and each look waits only on the one before: three looks use at
  // most 2 + 45 of the window's 56 bits, so they go without a refill. A code after seven zeros
  // (up to 17 bits) is looked at in a window of its own.
  template <typename Block>
  [[gnu::always_inline]] void BlockCodes() {
    BitReader in = in_;
    uint64_t window = in.Window();
    int used = 0;
    int last = Block::kLastBeforeCodes;
    if constexpr (Block::kFirstCodeForm) {
      // A first code that begins with '1' is '1s', run 0: two bits, without a branch.
      int one = static_cast<int>(window >> 63);
      window <<= 2 * one;
      used = 2 * one;
      last += one;
    }
    BlockCodesFrom<Block, 3>(in, window, used, last);
  }

  // An intra block whole: dct_dc_size and dct_dc_differential (the predictor follows the
  // game's), then the coefficient codes. The DC (at most 10 + 11 bits) and two looks share the
  // first window, which saves a refill a block.
  [[gnu::always_inline]] void WholeIntraBlock(int component) {
    BitReader in = in_;
    uint64_t window = in.Window();
    int used = DcFrom(window, component);
    window <<= used;
    static_assert(10 + 11 + 2 * kDctRunBits <= 56, "the DC and two looks to a refill");
    BlockCodesFrom<IntraBlock, 2>(in, window, used, IntraBlock::kLastBeforeCodes);
  }

  // The codes from window on, used bits of it already taken; the first round takes at most
  // firstLooks looks. last: the scan position of the last coefficient so far.
  template <typename Block, int firstLooks>
  [[gnu::always_inline]] void BlockCodesFrom(BitReader in, uint64_t window, int used, int last) {
    static_assert(2 + 3 * kDctRunBits <= 56, "three looks to a refill");
    DctRunEntry r;
    for (bool going = Round<Block, firstLooks>(r, window, used, last);;
         going = Round<Block, 3>(r, window, used, last)) {
      if (going) {
        in.SkipBits(used);
        window = in.Window();
        used = 0;
        continue;
      }
      if (static_cast<unsigned>(last + r.Advance() - DctRunEntry::kEndsBlock) <= kLastPosition) {
        in.SkipBits(used + r.Length());  // codes within the bound, then end_of_block
        break;
      }
      in.SkipBits(used);
      window = in.Window();
      used = 0;
      if (window >> (64 - kDctLongZeros) == 0) {
        DctRunEntry e = Block::kLongs[(window << kDctLongZeros) >> (64 - kDctLongBits)];
        if (last + e.Advance() <= kLastPosition) {
          last += e.Advance();
          in.SkipBits(e.Length());
          window = in.Window();
          continue;
        }
      }
      in_ = in;
      // Every code read moves the scan position, so an unmoved one means none is read yet.
      bool more = SingleCode<Block>(last == Block::kLastBeforeCodes, last);
      in = in_;
      if (!more) return;
      window = in.Window();
    }
    in_ = in;
  }

  // The DC from window (its first bit the next unread one); its length, at most 10 + 11 bits.
  [[gnu::always_inline]] int DcFrom(uint64_t window, int component) {
    VlcEntry e = DcSizeAt(window, component);
    int n = e.length + e.value;
    auto bits = static_cast<uint32_t>(window >> (64 - n)) & ((1u << e.value) - 1);
    c_.dcPredictor[component] += DcDifferential(bits, e.value);
    return n;
  }

  // looks looks of BlockCodes in a row; false where one stops.
  template <typename Block, int looks>
  [[gnu::always_inline]] static bool Round(DctRunEntry& r, uint64_t& window, int& used, int& last) {
    if constexpr (looks == 3) {
      if (!RunStep<Block>(r, window, used, last)) return false;
    }
    return RunStep<Block>(r, window, used, last) && RunStep<Block>(r, window, used, last);
  }

  // One look of BlockCodes: false, with nothing taken, when the entry cannot simply be added.
  template <typename Block>
  [[gnu::always_inline]] static bool RunStep(DctRunEntry& r, uint64_t& window, int& used,
                                             int& last) {
    r = Block::kRuns[window >> (64 - kDctRunBits)];
    int next = last + r.Advance();
    if (next > kLastPosition) return false;
    window <<= r.Length();
    used += r.Length();
    last = next;
    return true;
  }

  // One code looked up alone; false when the block ends. first: no code of the block is read
  // yet. Kept out of line: the common codes never need it.
  template <typename Block>
  [[gnu::noinline]] bool SingleCode(bool first, int& last) {
    uint32_t peek = in_.PeekBits(24);
    return SingleCode<Block>(LookUpDct(Block::kCodes, peek >> 8), peek, first, last);
  }

  // One code looked up alone, peek24 the 24 bits from it on; false when the block ends.
  template <typename Block>
  bool SingleCode(DctEntry e, uint32_t peek24, bool first, int& last) {
    switch (e.kind) {
      case DctKind::kEndOfBlock:
        in_.SkipBits(e.copyLength);
        return false;
      case DctKind::kCoefficient:
        last += e.positions;
        if (last > kLastPosition) return OutOfBounds<Block>(e.copyLength);
        in_.SkipBits(e.copyLength);
        return true;
      case DctKind::kEscape: {
        last += static_cast<int>((peek24 >> 12) & 63) + 1;
        if (last > kLastPosition) return OutOfBounds<Block>(e.copyLength);
        uint32_t level = peek24 & 0xFFF;
        if (level == 0 || level == 0x800) {
          // Levels 0 and -2048 are forbidden: the nearest legal level takes their place.
          in_.SkipBits(e.copyLength - 12);
          Emit({level == 0 ? 1u : 0x801u, 12}, 12);
        } else {
          in_.SkipBits(e.copyLength);
        }
        return true;
      }
      case DctKind::kInvalid:
        break;
    }
    // Nothing of it is consumed; the block is closed so that the slice stays valid.
    c_.diagnostics.Report(Block::kInvalid);
    Emit(first ? Block::kEmptyBlock : Block::kEndOfBlock, 0);
    return false;
  }

  // A code that would pass the last coefficient is consumed but not written; end_of_block
  // closes the block in its place.
  template <typename Block>
  bool OutOfBounds(int length) {
    c_.diagnostics.Report(Block::kBounds);
    Emit(Block::kEndOfBlock, length);
    return false;
  }

  // Writes what has been scanned, then code in place of the next `skip` bits of the data.
  void Emit(VlcCode code, int skip) {
    Finish();
    c_.writer.Put(code.code, code.length);
    c_.reader.SkipBits(skip);
    Restart();
  }

  // The pattern; 0 with a message for nine zero bits, of which nothing is consumed.
  int CodedBlockPattern() {
    VlcEntry e = kCodedBlockPatternLookup[in_.PeekBits(9)];
    if (e.length == 0) {
      c_.diagnostics.Report(Diagnostic::kInvalidPattern);
      return 0;
    }
    in_.SkipBits(e.length);
    return e.value;
  }

  // n bits copied as they stand, known to be one element.
  void Skip(int n) { in_.SkipBits(n); }

  void Finish() {
    c_.writer.CopyBits(in_, start_, static_cast<int>(in_.Position() - start_));
    c_.reader = in_;
  }
  // A new run from where the reader stands now.
  void Restart() {
    in_ = c_.reader;
    start_ = in_.Position();
  }

 private:
  ElementContext& c_;
  BitReader in_;
  size_t start_;  // where the run began, in bits of the reader's data
};

// The blocks the pattern names are alike: only their number counts, and a count keeps the
// loop free of a branch on every bit.
void CopyBlocksOf(CopiedRun& run, int pattern) {
  for (int blocks = kBlocksCoded[static_cast<size_t>(pattern)]; blocks > 0; --blocks) {
    run.BlockCodes<NonIntraBlock>();
  }
  run.Finish();
}

}  // namespace

void ResetDcPredictors(ElementContext& c) {
  c.dcPredictor.fill(c.dcReset);
}

void ResetMotionPredictors(ElementContext& c) {
  c.motionPredictor = {0, 0};
}

int ReadEscapedMacroblockAddressIncrement(ElementContext& c) {
  int total = 0;
  for (;;) {
    VlcEntry e = kMacroblockAddressIncrementLookup[c.reader.PeekBits(11)];
    if (e.length == 0) {
      c.diagnostics.Report(Diagnostic::kInvalidIncrement);
      return -1;
    }
    c.reader.SkipBits(e.length);
    if (e.value != kMacroblockEscape) return total + e.value;
    if (total < kMaxIncrement) total += 33;
  }
}

void WriteMacroblockAddressIncrement(BitWriter& writer, int increment) {
  if (increment < 1) return;
  for (int escapes = (increment - 1) / 33; escapes > 0; --escapes) {
    VlcCode escape = MacroblockEscapeCode();
    writer.Put(escape.code, escape.length);
  }
  VlcCode code = MacroblockAddressIncrementCode((increment - 1) % 33 + 1);
  writer.Put(code.code, code.length);
}

int CopyCodedBlockPattern(ElementContext& c) {
  CopiedRun run(c);
  int pattern = run.CodedBlockPattern();
  run.Finish();
  return pattern;
}

int ReadMotionCode(ElementContext& c) {
  return ReadMotionCodeFrom(c.reader, c.diagnostics);
}

void WriteMotionCode(ElementContext& c, int code) {
  BitField field;
  AppendMotionCode(field, code);
  c.writer.WriteField(field);
}

void CopyMotionVector(ElementContext& c, const BitField& before) {
  GameVector v = ReadGameVector(c);
  WriteMotionVector(c, v.x, v.y, before);
}

void CopyPredictedCodedMacroblock(ElementContext& c, BitField head, int quantiser) {
  GameVector v = ReadGameVector(c);
  VlcEntry pattern = kCodedBlockPatternLookup[c.reader.PeekBits(9)];
  if (pattern.length == 0 || pattern.value == 0) {
    // No block to copy: a 4:2:0 stream has no pattern 0, and an unknown code is damage. The
    // macroblock goes out as one without coded blocks.
    if (pattern.length == 0) {
      c.diagnostics.Report(Diagnostic::kInvalidPattern);
    }
    c.reader.SkipBits(pattern.length);
    AppendType(head, kMacroblockMotionForward);
    WriteMotionVector(c, v.x, v.y, head);
    return;
  }
  AppendType(head, kMacroblockQuant + kMacroblockMotionForward + kMacroblockPattern);
  head.Append(static_cast<uint32_t>(quantiser), 5);  // quantiser_scale_code
  WriteMotionVector(c, v.x, v.y, head);
  // The pattern is known already: the run takes its bits without a second look.
  CopiedRun run(c);
  run.Skip(pattern.length);
  CopyBlocksOf(run, pattern.value);
}

void WriteZeroMotionVector(ElementContext& c, const BitField& before) {
  WriteMotionVector(c, 0, 0, before);
}

void CopyLumaDc(ElementContext& c) {
  CopiedRun run(c);
  run.Dc(0);
  run.Finish();
}
void RecodeLumaDc(ElementContext& c) {
  RecodeDc(c, 0);
}
void CopyChromaDc(ElementContext& c, int component) {
  CopiedRun run(c);
  run.Dc(component);
  run.Finish();
}
void RecodeChromaDc(ElementContext& c, int component) {
  RecodeDc(c, component);
}

void Decode_Intra_Block(ElementContext& c) {
  CopiedRun run(c);
  run.BlockCodes<IntraBlock>();
  run.Finish();
}

void Decode_Non_Intra_Block(ElementContext& c) {
  CopiedRun run(c);
  run.BlockCodes<NonIntraBlock>();
  run.Finish();
}

void CopyIntraBlocks(ElementContext& c, bool recode) {
  CopiedRun run(c);
  for (int block = 0; block < 6; ++block) {
    int component = block < 4 ? 0 : block - 3;
    if (recode && (block == 0 || block >= 4)) {
      // A re-coded DC is written as it is read, between two runs.
      run.Finish();
      RecodeDc(c, component);
      run.Restart();
      run.BlockCodes<IntraBlock>();
    } else {
      run.WholeIntraBlock(component);
    }
  }
  run.Finish();
}

}  // namespace reelout
