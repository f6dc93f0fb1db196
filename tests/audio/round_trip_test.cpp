// Mastering a movie's sound into frame records and extracting it again: the WAV payload must
// equal the source samples and the AC-3 file the one it was cut from, byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_chunk.h"
#include "tests/audio/audio_test_support.h"
#include "tests/support/required_tools.h"
#include "tools/mkdisc/audio/audio_planner.h"
#include "tools/mkdisc/audio/sound_source.h"
#include "tools/mkdisc/disc_image.h"

namespace reelout {
namespace {

using testing::Bytes;
using testing::DecoderFiles;
using testing::TempDir;

constexpr size_t kRecords = 40;
constexpr size_t kSourceBlocks = 200;  // 51200 pairs, 1.066667 s

// Silence, then a tone with noise on it, then a pure tone; never beyond +-8000, so every step
// between neighbours fits a delta token.
mkdisc::StereoSamples SourceSound() {
  // A block is 256 pairs and a pair two samples: 20 blocks of silence, 100 of noisy tone and 80 of
  // pure tone give the 200 of kSourceBlocks.
  mkdisc::StereoSamples sound(2 * 256 * 20, 0);
  mkdisc::StereoSamples tone = mkdisc::GenerateTone(256 * 100, 440, 660, 6000);
  mkdisc::StereoSamples noise = mkdisc::GenerateNoise(256 * 100, 2000, 11);
  for (size_t i = 0; i < tone.size(); ++i)
    sound.push_back(static_cast<int16_t>(tone[i] + noise[i]));
  mkdisc::StereoSamples pure = mkdisc::GenerateTone(256 * 80, 375, 1000, 8000);
  sound.insert(sound.end(), pure.begin(), pure.end());
  return sound;
}

// Samples as a WAV file stores them, low byte first: 1000 = 0x03E8 becomes E8 03.
Bytes StoredBytes(const mkdisc::StereoSamples& samples) {
  Bytes bytes;
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(s));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return bytes;
}

// Frame records as the disc holds them, each decoded from its audio chunk on.
void Extract(const std::vector<Bytes>& chunks, DecoderFiles& files) {
  const Bytes picture = {0x12, 0x34, 0x56};
  for (const Bytes& chunk : chunks) {
    Bytes record = mkdisc::BuildFrameRecord({}, picture, chunk);
    // The record's first four bytes, low byte first, give the audio offset, counted from the end
    // of a 16-byte header. The decoder gets all bytes from there to the record's end.
    size_t audioOffset = record[0] | record[1] << 8 | record[2] << 16 | size_t{record[3]} << 24;
    size_t at = 16 + audioOffset;
    // A fatal assertion leaves only this function, so after a refused chunk the caller goes on to
    // compare whatever was written.
    ASSERT_EQ(files.Decoder().DecodeAudioChunk(record.data() + at, record.size() - at), "");
  }
}

// The AC-3 file the tests cut into parts, made by ffmpeg once per test.
bool MakeAc3(const TempDir& folder, Bytes& ac3) {
  std::filesystem::path path = folder / "source.ac3";
  std::string log;
  if (testing::Run(folder,
                   "ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
                   "-ac 2 -c:a ac3 -b:a 448k -y \"" +
                       path.string() + "\"",
                   &log) != 0) {
    ADD_FAILURE() << log;
    return false;
  }
  ac3 = testing::ReadAll(path);
  return !ac3.empty();
}

void ExpectFfprobeReads(const TempDir& folder, const std::filesystem::path& wav) {
  std::string out;
  ASSERT_EQ(testing::Run(folder,
                         "ffprobe -v error -show_entries stream=sample_rate,channels,sample_fmt,"
                         "duration -of default=noprint_wrappers=1 \"" +
                             wav.string() + "\"",
                         &out),
            0)
      << out;
  EXPECT_NE(out.find("sample_rate=48000"), std::string::npos) << out;
  EXPECT_NE(out.find("channels=2"), std::string::npos) << out;
  EXPECT_NE(out.find("sample_fmt=s16"), std::string::npos) << out;
  EXPECT_NE(out.find("duration=1.066667"), std::string::npos) << out;
}

// One way to master the same sound: the chunk kinds the planner may use, how many 256-pair blocks
// go into a chunk, and whether AC-3 data travels along, in odd-sized parts or not.
struct TrackCase {
  std::string name;
  std::vector<uint32_t> wavTypes;
  size_t blocksPerChunk;
  bool withAc3;
  bool oddAc3Parts;
};

TEST(RoundTrip, EveryKindOfChunkGivesBackTheSourceExactly) {
  REELOUT_NEEDS_TOOLS("ffmpeg", "ffprobe");
  // Chunks of 7 blocks are the tightest fit: 200 blocks need 29 of them, 28 full and one of 4, out
  // of 40 records. At 60 blocks a chunk, 4 are enough.
  const TrackCase cases[] = {
      {"delta-coded", {64}, 25, false, false},
      {"packed type 1, largest chunks", {80}, 60, false, false},
      {"packed type 2", {81}, 13, false, false},
      {"plain PCM", {25600}, 25, false, false},
      {"sized plain PCM", {30720}, 7, false, false},
      {"empty chunks between, fixed kind ending in a sized one", {0, 64, 25600}, 7, false, false},
      {"fixed AC-3 parts only", {32768}, 25, true, false},
      {"every AC-3 kind", {32768, 64, 34560, 80, 81}, 25, true, false},
      {"odd AC-3 parts", {34560, 81, 64, 80}, 20, true, true},
  };
  const mkdisc::StereoSamples source = SourceSound();
  ASSERT_EQ(source.size(), 2 * 256 * kSourceBlocks);
  for (const TrackCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a new decoder and scratch folder; the decoder comes first because the AC-3
    // source is made in its folder.
    DecoderFiles files(c.withAc3);
    Bytes ac3;
    if (c.withAc3) {
      ASSERT_TRUE(MakeAc3(files.Folder(), ac3));
    }
    std::string error;
    mkdisc::AudioPlan plan{source, kRecords, c.wavTypes, c.blocksPerChunk, ac3, c.oddAc3Parts};
    std::vector<Bytes> chunks = mkdisc::PlanAudioChunks(plan, &error);
    ASSERT_EQ(chunks.size(), kRecords) << error;
    Extract(chunks, files);
    // WavSamples finishes and closes the WAV file, so it has to run before ffprobe opens it.
    EXPECT_EQ(files.WavSamples(), StoredBytes(source));
    ExpectFfprobeReads(files.Folder(), files.Folder() / "movie.wav");
    // Without AC-3 there is no file to read; ReadAll then gives no bytes, which equals the empty
    // source.
    Bytes extracted = files.Ac3();
    EXPECT_EQ(extracted, ac3);
    // With -xerror ffmpeg stops at an error and exits with a failure, so status 0 means that the
    // joined parts decode to the end. Ac3() above has already closed the file.
    if (c.withAc3) {
      std::string log;
      EXPECT_EQ(testing::Run(files.Folder(),
                             "ffmpeg -v error -xerror -i \"" +
                                 (files.Folder() / "movie.ac3").string() + "\" -f null -",
                             &log),
                0)
          << log;
    }
  }
}

TEST(RoundTrip, SoundReadFromAWavFile) {
  REELOUT_NEEDS_TOOLS("ffmpeg");
  DecoderFiles files(false);
  std::filesystem::path path = files.Folder() / "source.wav";
  std::string log;
  ASSERT_EQ(testing::Run(files.Folder(),
                         "ffmpeg -v error -f lavfi -i sine=frequency=523:sample_rate=48000:"
                         "duration=1 -ac 2 -c:a pcm_s16le -y \"" +
                             path.string() + "\"",
                         &log),
            0)
      << log;
  mkdisc::StereoSamples source;
  std::string error;
  ASSERT_TRUE(mkdisc::ReadWavFile(path, source, error)) << error;
  ASSERT_EQ(source.size(), 2u * 48000u);
  // 96000 samples are 187.5 blocks and the planner refuses a partial one, so the cut leaves 187
  // blocks, or 95744 samples.
  source.resize(source.size() / 512 * 512);  // whole blocks
  std::vector<Bytes> chunks =
      mkdisc::PlanAudioChunks({source, 20, {81, 80}, 30, {}, false}, &error);
  ASSERT_EQ(chunks.size(), 20u) << error;
  Extract(chunks, files);
  EXPECT_EQ(files.WavSamples(), StoredBytes(source));
}

TEST(RoundTrip, SoundingChunksAreSpreadEvenlyAndTheOthersAreEmpty) {
  const mkdisc::StereoSamples quiet(2 * 256 * 50, 0);
  std::string error;
  // 50 blocks at 25 a chunk fill two chunks, which go to records 0 and 5 of 10. Each carries 25 *
  // 256 pairs of 4 bytes = 25600 bytes after its 16-byte header; the others are a bare header.
  std::vector<Bytes> chunks = mkdisc::PlanAudioChunks({quiet, 10, {25600}, 25, {}, false}, &error);
  ASSERT_EQ(chunks.size(), 10u) << error;
  for (size_t record = 0; record < chunks.size(); ++record) {
    bool sounding = record == 0 || record == 5;
    EXPECT_EQ(chunks[record].size(), sounding ? 16u + 25600u : 16u) << record;
    EXPECT_EQ(chunks[record][0] | chunks[record][1] << 8, sounding ? 25600 : 0) << record;
  }
}

struct PlanErrorCase {
  std::string name;
  mkdisc::AudioPlan plan;
};

TEST(RoundTrip, PlansThatCannotBeCarriedOutSaySo) {
  const mkdisc::StereoSamples quiet(2 * 256 * 50, 0);
  // Peaks of 20000 allow steps of up to 40000, far beyond the 16383 of a delta token.
  const mkdisc::StereoSamples loud = mkdisc::GenerateNoise(256 * 2, 20000, 1);
  const Bytes oddAc3(7169, 0);
  const Bytes shortAc3(7000, 0);
  // For example, 1000 samples are not whole blocks of 512, 50 blocks at 25 a chunk need two
  // records where one is given, and 7169 is an odd AC-3 length.
  const PlanErrorCase cases[] = {
      {"unknown wavType", {quiet, 10, {65}, 25, {}, false}},
      {"no kind with sound", {quiet, 10, {0}, 25, {}, false}},
      {"partial block", {std::span(quiet).first(1000), 10, {64}, 25, {}, false}},
      {"too few records", {quiet, 1, {64}, 25, {}, false}},
      {"blocks per chunk beyond 60", {quiet, 10, {64}, 61, {}, false}},
      {"steps too large for delta coding", {loud, 10, {64}, 25, {}, false}},
      {"odd AC-3 file", {quiet, 10, {32768, 64}, 25, oddAc3, false}},
      {"AC-3 short of the fixed parts", {quiet, 10, {32768}, 25, shortAc3, false}},
      {"AC-3 left over with no kind to carry it", {quiet, 10, {25600}, 25, shortAc3, false}},
  };
  for (const PlanErrorCase& c : cases) {
    std::string error;
    EXPECT_TRUE(mkdisc::PlanAudioChunks(c.plan, &error).empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
}  // namespace reelout
