/*
 * Feeds hand-built chunks to the audio decoder and checks the WAV and AC-3 bytes that come out,
 * the decoder's running count of sample bytes and the error text. DecoderFiles holds the decoder
 * and its outputs, so chunks decoded through one instance add to the same files, while the
 * table-driven tests take a fresh one per case. Sound leaves the decoder in whole blocks of 512
 * samples (1024 bytes), which explains most of the expected sizes.
 */
#include "audio/audio_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_chunk.h"
#include "tests/audio/audio_test_support.h"

namespace reelout {
namespace {

using testing::Bytes;
using testing::Chunk;
using testing::DecoderFiles;

// No bounds check, so callers assert the size first. The top byte is widened because as a promoted
// int it would be shifted into the sign bit.
uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// n stored samples whose value is their index plus base, little-endian.
Bytes StoredSamples(size_t n, int base = 0) {
  Bytes bytes;
  for (size_t i = 0; i < n; ++i) {
    // The cast wraps modulo 65536, so a negative base gives two's complement samples: -6400 is
    // stored as 00 E7.
    auto v = static_cast<uint16_t>(base + static_cast<int>(i));
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(AudioDecoder, AMovieWithoutSoundIsTheHeaderWithZeroData) {
  DecoderFiles files;
  EXPECT_EQ(files.Decode(Chunk(0, 9999, 4, 4, Bytes(64, 0x81))), "");
  EXPECT_EQ(files.Decoder().wavDataBytes, 0u);
  // Plain PCM, 2 channels, 48000 Hz (80 BB), 192000 bytes a second (00 EE 02 00), 4 bytes a pair,
  // 16 bits. With no samples the RIFF size is 36, the 44 header bytes less the first 8.
  const Bytes expected = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W', 'A', 'V',
                          'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                          2,   0,   0x80, 0xBB, 0,   0,   0x00, 0xEE, 2,   0,   4,
                          0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
  EXPECT_EQ(files.Wav(), expected);
  EXPECT_TRUE(files.Ac3().empty());
}

TEST(AudioDecoder, FinishWavWritesTheSizesInPlace) {
  DecoderFiles files;
  files.Decode(Chunk(wav_type::kFixedPcm, 0, 0, 0, StoredSamples(12800)));
  // Carries a length and data, yet must add nothing: the count stays at the 25600 bytes of the
  // first chunk.
  files.Decode(Chunk(wav_type::kEmpty, 25600, 0, 0, StoredSamples(12800)));
  EXPECT_EQ(files.Decoder().wavDataBytes, 25600u);
  files.Decode(Chunk(wav_type::kFixedPcm, 0, 0, 0, StoredSamples(12800)));
  Bytes wav = files.Wav();
  ASSERT_EQ(wav.size(), 44u + 51200u);
  EXPECT_EQ(Get32(wav, 4), 51200u + 36u);
  EXPECT_EQ(Get32(wav, 40), 51200u);
}

struct KindCase {
  // Only labels a failure; the type that is decoded lies inside chunk.
  uint32_t wavType;
  Bytes chunk;
  uint32_t wavBytes;
  size_t ac3Bytes;
};

TEST(AudioDecoder, EveryKindWritesItsSamplesAndAc3Part) {
  const Bytes delta(1024, 0x81);  // two blocks
  const Bytes ac3(100, 0x5A);
  // The last two numbers given to Chunk are where the AC-3 part ends and how long it is, so 1124
  // and 100 place it at 1024, right behind the delta bytes. For type 30720 the first length counts
  // bytes: 2049 holds 1024 whole samples, two blocks, and the rest is dropped. The fixed types
  // ignore all three lengths, hence the 7s.
  const KindCase cases[] = {
      {0, Chunk(0, 0, 0, 0), 0, 0},
      {64, Chunk(64, 1024, 1124, 100, Concat(delta, ac3)), 2048, 100},
      {80, Chunk(80, 1024, 110, 100, Concat({1, 0, 0, 0, 0, 0x7F, 0, 4, 0x81, 0}, ac3)), 2048, 100},
      {81, Chunk(81, 1024, 110, 100, Concat({2, 0, 0, 0, 0, 0x7F, 0, 4, 0x81, 0}, ac3)), 2048, 100},
      {25600, Chunk(25600, 7, 7, 7, StoredSamples(12800)), 25600, 0},
      {30720, Chunk(30720, 2049, 7, 7, StoredSamples(1025)), 2048, 0},
      {32768, Chunk(32768, 7, 7, 7, Concat(StoredSamples(12800), Bytes(7168, 1))), 25600, 7168},
      {34560, Chunk(34560, 7, 7, 7, Concat(StoredSamples(12800), Bytes(8960, 1))), 25600, 8960},
  };
  // Without an AC-3 output the sound must come out the same and only the AC-3 part vanish.
  for (bool hasAc3 : {true, false}) {
    for (const KindCase& c : cases) {
      DecoderFiles files(hasAc3);
      EXPECT_EQ(files.Decode(c.chunk), "") << c.wavType;
      EXPECT_EQ(files.Decoder().wavDataBytes, c.wavBytes) << c.wavType;
      EXPECT_EQ(files.WavSamples().size(), c.wavBytes) << c.wavType;
      EXPECT_EQ(files.Ac3().size(), hasAc3 ? c.ac3Bytes : 0u) << c.wavType;
    }
  }
}

TEST(AudioDecoder, BlocksBecomePairsOfLeftAndRight) {
  DecoderFiles files;
  files.Decode(Chunk(wav_type::kFixedPcm, 0, 0, 0, StoredSamples(12800, -6400)));
  Bytes pcm = files.WavSamples();
  ASSERT_EQ(pcm.size(), 25600u);
  // The first and last pair of block 0, the first of block 1 and the last of all, where a wrong
  // block step would show.
  for (size_t pair : {size_t{0}, size_t{255}, size_t{256}, size_t{6399}}) {
    size_t block = pair / 256;
    // A block stores 256 left samples, then 256 right ones. Pair 256 opens block 1: left is 512 -
    // 6400 = -5888, and right lies 256 samples further on, -5632.
    int left = static_cast<int>(block * 512 + pair % 256) - 6400;
    auto sample = [&](size_t at) { return static_cast<int16_t>(pcm[at] | pcm[at + 1] << 8); };
    EXPECT_EQ(sample(4 * pair), left) << pair;
    EXPECT_EQ(sample(4 * pair + 2), left + 256) << pair;
  }
}

TEST(AudioDecoder, TheDeltaSumRunsFromLeftIntoRightAndOnAcrossBlocks) {
  DecoderFiles files;
  // 700 samples, each one more than the last: one whole block, the partial one is dropped.
  files.Decode(Chunk(64, 700, 700, 0, Bytes(700, 0x81)));
  // 700 samples hold one block of 512; the other 188 are not written or counted.
  EXPECT_EQ(files.Decoder().wavDataBytes, 1024u);
  Bytes pcm = files.WavSamples();
  ASSERT_EQ(pcm.size(), 1024u);
  EXPECT_EQ(pcm[0] | pcm[1] << 8, 1);    // first left
  EXPECT_EQ(pcm[2] | pcm[3] << 8, 257);  // first right follows the last left, 256
  EXPECT_EQ(pcm[1020] | pcm[1021] << 8, 256);
  EXPECT_EQ(pcm[1022] | pcm[1023] << 8, 512);
}

TEST(AudioDecoder, Ac3WordsAreExchangedAndAnOddByteDropped) {
  DecoderFiles files;
  files.Decoder().WriteAc3(Bytes{1, 2, 3, 4, 5}.data(), 5);
  // The 5 left over from the call before is not kept to pair with this 9, so neither is written.
  files.Decoder().WriteAc3(Bytes{9}.data(), 1);
  EXPECT_EQ(files.Ac3(), (Bytes{2, 1, 4, 3}));
  DecoderFiles noAc3(false);
  noAc3.Decoder().WriteAc3(Bytes{1, 2, 3, 4}.data(), 4);
  // A chunk whose AC-3 part has nowhere to go is still a success, not an error.
  EXPECT_EQ(noAc3.Decode(Chunk(64, 0, 4, 4, {1, 2, 3, 4})), "");
  EXPECT_TRUE(noAc3.Ac3().empty());
}

struct RefusalCase {
  Bytes chunk;
  std::string message;
};

TEST(AudioDecoder, UnsupportedChunksAreRefusedWithTheirMessage) {
  // The wav type is printed in hexadecimal, so 65 reads 41 and 25601 reads 6401. For types 80 and
  // 81 the first data byte must be 1 and 2 respectively; the message names the compression the wav
  // type calls for, not the byte found.
  const RefusalCase cases[] = {
      {Chunk(65, 0, 0, 0), "Not supported wav type - 41"},
      {Chunk(0xFFFFFFFF, 0, 0, 0), "Not supported wav type - ffffffff"},
      {Chunk(25601, 0, 0, 0, Bytes(30000, 0)), "Not supported wav type - 6401"},
      {Chunk(80, 4, 10, 0, {2, 0, 0, 0, 0, 0x7E, 0, 0x80, 0}), "Not supported compression type-1."},
      {Chunk(81, 4, 10, 0, {1, 0, 0, 0, 0, 0x7E, 0, 0x80, 0}), "Not supported compression type-2."},
      {Chunk(81, 4, 10, 0, {0, 0, 0, 0, 0, 0x7E, 0, 0x80, 0}), "Not supported compression type-2."},
  };
  for (const RefusalCase& c : cases) {
    DecoderFiles files;
    EXPECT_EQ(files.Decode(c.chunk), c.message);
    // A refusal must come before any output: neither the count nor the files may have moved.
    EXPECT_EQ(files.Decoder().wavDataBytes, 0u) << c.message;
    EXPECT_EQ(files.WavSamples().size(), 0u) << c.message;
    EXPECT_TRUE(files.Ac3().empty()) << c.message;
  }
}

struct DamagedCase {
  std::string name;
  Bytes chunk;
  uint32_t wavBytes;
  // What remains of the AC-3 part inside the record, in whole words. A part of 100 bytes with 60
  // present gives 60, and 101 present bytes of a fixed part give 100. A part that would start
  // before the data (10 - 20) or has a negative length gives nothing.
  size_t ac3Bytes;
};

// Each chunk lies in a buffer of exactly its size, so that a read past it is caught (under
// AddressSanitizer) and what is written shows the rule: decode what lies inside, drop the rest.
TEST(AudioDecoder, DamagedChunksDecodeWhatLiesInsideTheRecord) {
  const Bytes twoBlocks(1024, 0x81);
  // The first byte is the compression type and the next four are unused. 7F then repeats a byte,
  // its count little-endian: 00 04 is 1024 times 81, and the final 0 ends the stream. Unpacked,
  // this is the same as twoBlocks.
  const Bytes packedTwoBlocks = {1, 0, 0, 0, 0, 0x7F, 0x00, 0x04, 0x81, 0};
  const Bytes packedTwoBlocks2 = {2, 0, 0, 0, 0, 0x7F, 0x00, 0x04, 0x81, 0};
  // Output is bounded by the stated length, by the data present and by whole blocks. A run of FFFF
  // stops at the stated 1024 samples, 2048 bytes; 1000 stored samples give one block, 1024 bytes.
  // Delta sound also stops at 30720 samples, 61440 bytes, but sized PCM has no such limit here:
  // 35840 samples all come out, 71680 bytes.
  const DamagedCase cases[] = {
      {"header cut off", Bytes{64, 0, 0, 0, 0, 4}, 0, 0},
      {"no header at all", Bytes{}, 0, 0},
      {"delta stream longer than the record", Chunk(64, 1 << 30, 0, 0, twoBlocks), 2048, 0},
      {"negative delta length", Chunk(64, -5, 0, 0, twoBlocks), 0, 0},
      {"delta stream beyond 30720 samples", Chunk(64, 40000, 0, 0, Bytes(40000, 0x81)), 61440, 0},
      {"delta stream cut mid-token", Chunk(64, 1025, 0, 0, Concat(twoBlocks, {0x00})), 2048, 0},
      {"packed stream overruns", Chunk(80, 1024, 0, 0, {1, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0x81}),
       2048, 0},
      {"packed stream underruns", Chunk(81, 4096, 0, 0, packedTwoBlocks2), 2048, 0},
      {"packed stream without its end item",
       Chunk(80, 4096, 0, 0, {1, 0, 0, 0, 0, 0x7F, 0x00, 0x06, 0x81}), 3072, 0},
      {"payloadLength far above anything sensible", Chunk(80, 0x7FFFFFFF, 0, 0, packedTwoBlocks),
       2048, 0},
      {"packed chunk with no data", Chunk(81, 1024, 0, 0), 0, 0},
      {"packed chunk cut in its unused bytes", Chunk(80, 1024, 0, 0, {1, 0, 0}), 0, 0},
      {"AC-3 part runs past the record", Chunk(64, 0, 100, 100, Bytes(60, 7)), 0, 60},
      {"AC-3 part begins before the data", Chunk(64, 0, 10, 20, Bytes(60, 7)), 0, 0},
      {"AC-3 part begins past the record", Chunk(64, 0, 0x7FFFFFFF, 1, Bytes(60, 7)), 0, 0},
      {"AC-3 length negative", Chunk(64, 0, -10, -20, Bytes(60, 7)), 0, 0},
      {"AC-3 offsets at the extremes", Chunk(64, 0, 0x7FFFFFFF, -0x7FFFFFFF - 1, Bytes(60, 7)), 0,
       0},
      {"fixed PCM cut off", Chunk(32768, 0, 0, 0, StoredSamples(1000)), 1024, 0},
      {"fixed AC-3 part cut off",
       Chunk(34560, 0, 0, 0, Concat(StoredSamples(12800), Bytes(101, 3))), 25600, 100},
      {"sized PCM longer than the record", Chunk(30720, 0x7FFFFFFF, 0, 0, StoredSamples(1536)),
       3072, 0},
      {"sized PCM length negative", Chunk(30720, -2048, 0, 0, StoredSamples(1536)), 0, 0},
      {"sized PCM beyond 30720 samples", Chunk(30720, 71680, 0, 0, StoredSamples(35840)), 71680, 0},
  };
  for (const DamagedCase& c : cases) {
    DecoderFiles files;
    // Damage is not an error: the message stays empty even when nothing could be decoded, unlike
    // for an unsupported type.
    EXPECT_EQ(files.Decode(c.chunk), "") << c.name;
    EXPECT_EQ(files.Decoder().wavDataBytes, c.wavBytes) << c.name;
    EXPECT_EQ(files.WavSamples().size(), c.wavBytes) << c.name;
    EXPECT_EQ(files.Ac3().size(), c.ac3Bytes) << c.name;
  }
}

}  // namespace
}  // namespace reelout
