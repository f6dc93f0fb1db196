// Whole movies through reelout-cli: master disc images of every edition, extract them, and ask
// a real decoder whether the pictures are the source's.

#include <gtest/gtest.h>

#include "engine/catalogue.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/required_tools.h"
#include "tests/tools/ffmpeg_tools.h"
#include "tests/tools/picture_metrics.h"
#include "tests/tools/stream_checks.h"
#include "tools/mkdisc/audio/audio_planner.h"
#include "tools/mkdisc/audio/sound_source.h"
#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/video/macroblock_samples.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::mkdisc;

// Picture size in macroblocks without the border; the extracted stream is larger by kBorderMb on
// each side.
constexpr int kWidthMb = 8;
constexpr int kHeightMb = 6;
constexpr int kFrames = 8;

// Keeps each stage of one mastered movie, so that a test can compare extracted files with the
// source or with the encoder's own result, and can rebuild a single record with different audio.
struct MasteredMovie {
  std::vector<YuvPicture> pictures;
  MovieDetails encoding;  // the encoder's reconstruction of every picture
  std::vector<RecordFields> fields;
  // Kept beside the finished records because a test that swaps in another audio chunk needs the
  // record's two encoded parts again.
  std::vector<EncodedRecord> encoded;
  StereoSamples sound;
  Records records;
};

// Encodes a generated pattern, plans one audio chunk for each encoded record, and joins the two
// into frame records. An empty `ac3` means a movie without AC-3 data. The function returns a
// value, so it can only use EXPECT checks: a failed plan is reported, but the code goes on.
MasteredMovie MasterMovie(uint32_t seed, const std::vector<uint32_t>& wavTypes,
                          const std::vector<uint8_t>& ac3) {
  MasteredMovie movie;
  PatternSettings pattern;
  pattern.widthMb = kWidthMb;
  pattern.heightMb = kHeightMb;
  pattern.seed = seed;
  movie.pictures = MakePatternMovie(pattern, kFrames);
  MovieSettings settings;
  settings.kinds = "IPPIPPPI";
  std::vector<EncodedRecord> encoded = EncodeMovie(movie.pictures, settings, &movie.encoding);
  // The seed shifts the first tone as well as the pattern, so movies with different seeds differ
  // in sound too: seed 7 gives 447 Hz.
  movie.sound = GenerateTone(50 * 256, 440.0 + seed, 550.0, 6000);
  AudioPlan plan;
  plan.samples = movie.sound;
  plan.frameRecords = encoded.size();
  plan.wavTypes = wavTypes;
  plan.ac3 = ac3;
  std::string error;
  auto chunks = PlanAudioChunks(plan, &error);
  EXPECT_EQ(chunks.size(), encoded.size()) << error;
  for (const EncodedRecord& record : encoded) movie.fields.push_back(record.first);
  movie.encoded = encoded;
  // Both sizes bound the loop because the size check above doesn't stop the function, and a failed
  // plan may hold fewer chunks than there are records.
  for (size_t k = 0; k < encoded.size() && k < chunks.size(); ++k) {
    movie.records.push_back(BuildFrameRecord(encoded[k].first, encoded[k].second, chunks[k]));
  }
  return movie;
}

// Decodes the .m2v and compares every picture, border cropped, with its source and with the
// encoder's reconstruction, from which a correct stream differs only by IDCT rounding.
void ExpectPicturesMatch(const fs::path& m2v, const MasteredMovie& movie, const fs::path& scratch) {
  fs::path yuv = scratch / "decoded.yuv";
  CommandResult decode = DecodeToYuv(m2v, yuv);
  // A failed ASSERT leaves only this helper; the calling test carries on with its next statement.
  ASSERT_EQ(decode.status, 0) << decode.output;
  // The decoder's raw output has no picture headers, so the split needs the size of each picture
  // in advance, border included.
  std::vector<std::pair<int, int>> sizes(movie.pictures.size(),
                                         {kWidthMb + 2 * kBorderMb, kHeightMb + 2 * kBorderMb});
  std::vector<YuvPicture> decoded;
  ASSERT_TRUE(SplitFrames(ReadFileBytes(yuv), sizes, decoded)) << "not one picture per record";
  for (size_t k = 0; k < decoded.size(); ++k) {
    SCOPED_TRACE("picture " + std::to_string(k));
    EXPECT_EQ(BorderDeviation(decoded[k], 0, 0), 0) << "the border is black";
    YuvPicture picture = CropFrame(decoded[k]);
    // Encoding is lossy, so the source only has to be matched to better than 30 dB. The
    // reconstruction must be matched within 1 at each sample, and the mean limit catches a small
    // drift spread over the whole picture that the per-sample limit would let through.
    EXPECT_GT(Psnr(picture, movie.pictures[k], 0), 30.0);
    EXPECT_LE(SampleDeviation(picture, movie.encoding.decoded[k]), 1);
    EXPECT_LE(MeanDeviation(picture, movie.encoding.decoded[k]), kMaxMeanDeviation);
  }
}

// What users play the files with: every decoder shows the same pictures without a complaint,
// the muxers take the files, a prober counts the pictures.
void ExpectPlayersAgree(const fs::path& m2v, const fs::path& wav, const MasteredMovie& movie,
                        const fs::path& scratch) {
  std::vector<DecoderRun> runs = RunDecoders(m2v, scratch);
  // The records are in coding order, while decoders put out pictures in display order, so the
  // expected order is worked out from the record fields.
  ExpectSamePictures(runs, DisplayOrder(movie.fields));
  ExpectNoComplaints(runs);
  ExpectFrameCountRead(m2v);
  ExpectMkvmergeAccepts(m2v, wav, scratch);
  ExpectFfmpegMuxes(m2v, wav, scratch);
  ReportVbv(m2v, "reelout-cli");
}

// An audio chunk of a kind no edition has (wavType 65): the movie stops at its record.
std::vector<uint8_t> RefusedAudioChunk() {
  // Only the first byte is set; the other fifteen stay zero.
  std::vector<uint8_t> chunk(16, 0);
  chunk[0] = 65;
  return chunk;
}

// Drops the 44 bytes of header in front of the samples, so `wav` must hold at least that many.
std::vector<uint8_t> WavPayloadAsInterleaved(const std::vector<uint8_t>& wav) {
  return std::vector<uint8_t>(wav.begin() + 44, wav.end());
}

// Writes each sample low byte first, as a WAV file stores it. The cast to unsigned before the
// shift makes a negative sample move as plain bits: -2 becomes 0xFE 0xFF.
std::vector<uint8_t> AsBytes(const StereoSamples& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(static_cast<uint8_t>(s));
    bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  return bytes;
}

// Masters a disc image of `sectors` sectors laid out as `edition`, with the movies given by
// their index (0 ... 52).
void MasterDisc(const fs::path& image, uint32_t sectors, const DiscEdition& edition,
                const std::vector<std::pair<int, const Records*>>& movies) {
  // An index is one less than the movie number the command line takes: index 21 is movie 22. The
  // records are passed by pointer, so they must outlive the call, and one movie can be put in
  // several places without copying it.
  DiscImage disc;
  ASSERT_TRUE(disc.Create(image, sectors, "FINAL_FANTASY_X"));
  for (const auto& [index, records] : movies) {
    ASSERT_TRUE(disc.WriteMovie(edition.startSectors[index], *records));
  }
  ASSERT_TRUE(disc.Close());
}

// Adds the outside programs these tests rely on to the plain command-line fixture, and a maker of
// real AC-3 data.
class ExtractionEndToEnd : public testing::CliTest {
 protected:
  void SetUp() override {
    // The base class goes first, so that its own preparation is done before the tools are asked
    // for.
    CliTest::SetUp();
    REELOUT_NEEDS_TOOLS("ffmpeg", "ffprobe", "mpeg2dec", "gst-launch-1.0", "mkvmerge", "mediainfo");
  }
  // Has ffmpeg encode one second of a 440 Hz stereo tone and returns the file's bytes, which serve
  // both as input for mastering and as the expected extracted file.
  std::vector<uint8_t> MakeAc3() {
    fs::path ac3 = dir_ / "source.ac3";
    CommandResult made = RunCommand(
        "ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -ac 2 "
        "-c:a ac3 -y " +
        ac3.string());
    EXPECT_EQ(made.status, 0) << made.output;
    return ReadFileBytes(ac3);
  }
};

TEST_F(ExtractionEndToEnd, EveryEdition) {
  struct Case {
    // May be one more than the edition's own count, as with 2210705 for 2210704; such a disc must
    // still be recognised.
    uint32_t sectors;  // as the disc reports it
    uint32_t edition;
    std::vector<uint32_t> wavTypes;
  };
  const Case cases[] = {
      {2238352, 2238352, {32768, 64, 0}},
      {2210705, 2210704, {81, 25600}},
      {2201280, 2201280, {80, 0, 64}},
      {2245201, 2245200, {30720, 34560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    const DiscEdition* edition = FindDiscEdition(c.edition);
    // Only an edition with AC-3 audio gets such data; for the others the vector stays empty and no
    // .ac3 file may appear.
    std::vector<uint8_t> ac3 = edition->hasAc3 ? MakeAc3() : std::vector<uint8_t>();
    // The remainder gives each edition its own seed: 77, 74, 59 and 38.
    MasteredMovie movie = MasterMovie(c.edition % 97, c.wavTypes, ac3);
    fs::path image = dir_ / "disc.iso";
    MasterDisc(image, c.sectors, *edition, {{21, &movie.records}});
    // The image path is reused in each round, but the output folder is named after the edition, so
    // files of an earlier round can't satisfy a later check.
    fs::path out = dir_ / ("out" + std::to_string(c.edition));
    auto result = Cli("-q -d " + image.string() + " -o " + out.string() + " --names en 22");
    ASSERT_EQ(result.status, 0) << result.err;
    // An exact match: with -q, nothing but the closing message may reach the error output.
    EXPECT_EQ(result.err, "Done!\n");
    EXPECT_EQ(fs::exists(out / "Nayto Du Ku!.ac3"), edition->hasAc3);
    if (edition->hasAc3) {
      EXPECT_EQ(ReadFileBytes(out / "Nayto Du Ku!.ac3"), ac3);
    }
    // Compared byte for byte, since the sound has to come back exactly whichever wavTypes carried
    // it.
    EXPECT_EQ(WavPayloadAsInterleaved(ReadFileBytes(out / "Nayto Du Ku!.wav")),
              AsBytes(movie.sound));
    ExpectPicturesMatch(out / "Nayto Du Ku!.m2v", movie, dir_);
    ExpectPlayersAgree(out / "Nayto Du Ku!.m2v", out / "Nayto Du Ku!.wav", movie, dir_);
    auto stream = ProbeStream(out / "Nayto Du Ku!.m2v");
    EXPECT_EQ(stream["r_frame_rate"], edition->isPal ? "25/1" : "30000/1001");
    // 16 * (8 + 4) = 192 samples: the border adds two macroblocks on the left and two on the
    // right.
    EXPECT_EQ(stream["width"], std::to_string(16 * (kWidthMb + 4)));
  }
}

TEST_F(ExtractionEndToEnd, SeveralMoviesJapaneseNamesAndAnEmptyAc3File) {
  const DiscEdition* edition = FindDiscEdition(2238352);
  MasteredMovie first = MasterMovie(1, {64}, {});
  MasteredMovie second = MasterMovie(2, {81}, {});
  fs::path image = dir_ / "disc.iso";
  // Movies 1, 22 and 31 are on the disc, and the command below asks for 22 and 1, out of order.
  MasterDisc(image, edition->sectorCount, *edition,
             {{0, &first.records}, {21, &second.records}, {30, &second.records}});
  fs::path out = dir_ / "out";
  auto result =
      Cli("-q -d " + image.string() + " -o " + out.string() + " 22,1", "LANG=ja_JP.UTF-8");
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) {
    auto name = entry.path().filename().u8string();
    // Copied byte by byte because in C++20 u8string() returns a string of char8_t, which doesn't
    // convert to std::string.
    names.emplace_back(name.begin(), name.end());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  // No movie carried AC-3 data, so no .ac3 file stays; movie 31 was not asked for.
  EXPECT_EQ(names, (std::vector<std::string>{"ザナルカンド.m2v", "ザナルカンド.wav",
                                             "飛空艇発進！.m2v", "飛空艇発進！.wav"}));
  // The two movies have different seeds, so pictures written under the wrong name would fail here.
  ExpectPicturesMatch(out / "ザナルカンド.m2v", first, dir_);
  ExpectPicturesMatch(out / "飛空艇発進！.m2v", second, dir_);
}

// A movie that stops early is finished like one that ended after the records already written:
// its .m2v plays to its last picture with errors fatal, and its WAV file says how many samples
// it holds.
TEST_F(ExtractionEndToEnd, MoviesStoppedByARefusedAudioChunkStillPlay) {
  const DiscEdition* edition = FindDiscEdition(2210704);
  REELOUT_NEEDS_TOOLS("python3");
  for (size_t refused : {size_t{kFrames - 1}}) {
    SCOPED_TRACE("audio chunk refused in record " + std::to_string(refused));
    MasteredMovie movie = MasterMovie(5, {64}, {});
    // Keeps the record's pictures and changes only its audio, so the stop comes from the audio
    // chunk alone.
    movie.records[refused] = BuildFrameRecord(movie.encoded[refused].first,
                                              movie.encoded[refused].second, RefusedAudioChunk());
    fs::path image = dir_ / "disc.iso";
    MasterDisc(image, edition->sectorCount, *edition, {{21, &movie.records}});
    fs::path out = dir_ / ("out" + std::to_string(refused));
    auto result = Cli("-q -d " + image.string() + " -o " + out.string() + " --names en 22");
    EXPECT_EQ(result.status, 1) << result.err;
    fs::path yuv = dir_ / "stopped.yuv";
    CommandResult decode = DecodeToYuv(out / "Nayto Du Ku!.m2v", yuv);
    EXPECT_EQ(decode.status, 0) << decode.output;
    // A decoder that put out nothing could still exit with 0, so the size is checked as well.
    EXPECT_GT(fs::file_size(yuv), 0u);
    ExpectNoComplaints(RunDecoders(out / "Nayto Du Ku!.m2v", dir_));
    fs::path wav = out / "Nayto Du Ku!.wav";
    // Python's wave module takes the frame count from the file's header, which makes it an
    // independent reader of that field.
    CommandResult read = RunCommand(
        "python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); print(w.getnframes())' " +
        Quote(wav));
    EXPECT_EQ(read.status, 0) << read.output;
    // Four bytes make one stereo frame of 16-bit samples. A file of 1068 bytes would have to
    // announce (1068 - 44) / 4 = 256 frames.
    EXPECT_EQ(read.output, std::to_string((fs::file_size(wav) - 44) / 4) + "\n");
  }
}

// The names are sorted, so two folders can be compared whatever order the file system lists them
// in.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    auto name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A stream copied out of a Matroska file as ffmpeg's muxer `format` writes it.
std::vector<uint8_t> CopiedOut(const fs::path& mkv, const char* map, const char* format,
                               const fs::path& to) {
  // "-c copy" passes the packets on without encoding them again, which is what makes a byte
  // comparison possible. "-y" matters because callers reuse the same target path for several
  // movies.
  CommandResult copy = RunCommand("ffmpeg -nostdin -v error -y -i " + Quote(mkv) + " -map " + map +
                                  " -c copy -f " + format + " " + Quote(to));
  EXPECT_EQ(copy.status, 0) << copy.output;
  return ReadFileBytes(to);
}

// NAME.mkv beside the other files or alone: the same bytes either way and from any number of
// workers, the tracks give back the other files byte for byte, and mkvmerge takes it without a
// word; a movie stopped early gets one that plays too.
TEST_F(ExtractionEndToEnd, MatroskaBesideOrInPlaceOfTheParts) {
  const DiscEdition* edition = FindDiscEdition(2238352);
  MasteredMovie movie = MasterMovie(7, {32768, 64, 0}, MakeAc3());
  MasteredMovie stopped = MasterMovie(8, {64}, {});
  // Record 5 of 0 to 7 is refused, so movie 31 stops partway with five good records before it.
  stopped.records[5] =
      BuildFrameRecord(stopped.encoded[5].first, stopped.encoded[5].second, RefusedAudioChunk());
  fs::path image = dir_ / "disc.iso";
  MasterDisc(image, edition->sectorCount, *edition,
             {{0, &movie.records}, {21, &movie.records}, {30, &stopped.records}});
  // Runs one extraction of the same three movies into its own folder and returns that folder. The
  // expected status is 1 in each run below, because movie 31 stops early even though the other two
  // finish.
  const auto extract = [&](const std::string& name, const std::string& options, int status) {
    fs::path out = dir_ / name;
    auto result = Cli("-q -d " + image.string() + " -o " + out.string() + " --names en " + options +
                      " 1,22,31");
    EXPECT_EQ(result.status, status) << options << "\n" << result.err;
    return out;
  };
  const fs::path parts = extract("parts", "--jobs 1", 1);
  const fs::path both = extract("both", "--mkv --jobs 1", 1);
  const fs::path both8 = extract("both8", "--mkv --jobs 8", 1);
  const fs::path only = extract("only", "--mkv-only --jobs 8", 1);
  const std::string zanarkand = "Zanarkand", stop = "Sinrise";
  // Asking for Matroska files must leave the other files unchanged.
  for (const std::string& file : FileNames(parts)) {
    EXPECT_EQ(ReadFileBytes(both / file), ReadFileBytes(parts / file)) << file;
  }
  // The three extra files are one .mkv per movie, the stopped one included.
  EXPECT_EQ(FileNames(both).size(), FileNames(parts).size() + 3);
  for (const std::string& name : {zanarkand, std::string("Nayto Du Ku!"), stop}) {
    SCOPED_TRACE(name);
    const fs::path mkv = both / (name + ".mkv");
    // Compares eight workers with one, then the file written alone with the one written beside the
    // parts.
    EXPECT_EQ(ReadFileBytes(both8 / (name + ".mkv")), ReadFileBytes(mkv));
    EXPECT_EQ(ReadFileBytes(only / (name + ".mkv")), ReadFileBytes(mkv));
    CommandResult identify = RunCommand("mkvmerge -J " + Quote(mkv));
    EXPECT_EQ(identify.status, 0) << identify.output;
    // Looks for empty lists in mkvmerge's JSON report, because its exit status alone wouldn't show
    // what it remarked on. The match depends on the exact spacing of that report.
    EXPECT_NE(identify.output.find("\"errors\": []"), std::string::npos) << identify.output;
    EXPECT_NE(identify.output.find("\"warnings\": []"), std::string::npos) << identify.output;
    EXPECT_EQ(CopiedOut(mkv, "0:v", "mpeg2video", dir_ / "video.m2v"),
              ReadFileBytes(both / (name + ".m2v")));
    // "-xerror" makes ffmpeg stop with a failing status at the first error, and the null output
    // throws the decoded data away.
    EXPECT_EQ(RunCommand("ffmpeg -nostdin -v error -xerror -i " + Quote(mkv) + " -f null -").status,
              0);
  }
  // The AC-3 data is the second audio track, hence index 1. Only this movie is looked at because
  // its .ac3 file stands for both movies mastered from the same records.
  EXPECT_EQ(CopiedOut(both / (zanarkand + ".mkv"), "0:a:1", "ac3", dir_ / "audio.ac3"),
            ReadFileBytes(both / (zanarkand + ".ac3")));
  // With --mkv-only no .m2v, .wav or .ac3 file may stay behind. The expected names are in byte
  // order, as FileNames sorts them.
  EXPECT_EQ(FileNames(only),
            (std::vector<std::string>{"Nayto Du Ku!.mkv", stop + ".mkv", zanarkand + ".mkv"}));
}

}  // namespace
}  // namespace reelout
