// reelout-cli --jobs N against --jobs 1 on the same image: every file, both streams and the
// exit status as the serial run leaves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "tests/cli/cli_runner.h"
#include "tools/mkdisc/audio/audio_planner.h"
#include "tools/mkdisc/audio/sound_source.h"
#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::mkdisc;

struct MovieCase {
  int movie;  // from 1
  std::string kinds;
  int frames;
  bool tenBitDc = false;
  bool initialTenBitDc = false;  // the value its leading predicted pictures are coded with
  int stuffingPeriod = 97;       // every Nth predicted macroblock is announced on stdout
  int sizeMb = 4;                // pictures of sizeMb x 3/4 sizeMb macroblocks
};

Records MasterRecords(const MovieCase& movieCase, uint32_t wavType) {
  PatternSettings pattern;
  pattern.widthMb = movieCase.sizeMb;
  pattern.heightMb = movieCase.sizeMb * 3 / 4;
  pattern.seed = static_cast<uint32_t>(movieCase.movie);
  MovieSettings settings;
  settings.kinds = movieCase.kinds;
  settings.picture.tenBitDc = movieCase.tenBitDc;
  settings.initialTenBitDc = movieCase.initialTenBitDc;
  settings.knobs.stuffingPeriod = movieCase.stuffingPeriod;
  std::vector<EncodedRecord> encoded =
      EncodeMovie(MakePatternMovie(pattern, movieCase.frames), settings);
  StereoSamples sound = GenerateTone(256 * 2 * movieCase.frames, 440.0, 550.0, 6000);
  AudioPlan plan;
  plan.samples = sound;
  plan.frameRecords = encoded.size();
  plan.wavTypes = {wavType};
  auto chunks = PlanAudioChunks(plan);
  Records records;
  for (size_t k = 0; k < encoded.size(); ++k) {
    records.push_back(BuildFrameRecord(encoded[k].first, encoded[k].second,
                                       k < chunks.size() ? chunks[k] : std::vector<uint8_t>()));
  }
  return records;
}

class ParallelCli : public testing::CliTest {
 protected:
  fs::path image_ = dir_ / "disc.iso";

  // Every file of a folder and its bytes.
  static std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      files[entry.path().filename().string()] = Slurp(entry.path());
    }
    return files;
  }

  void Master(uint32_t editionSectors, const std::vector<MovieCase>& movies,
              uint32_t wavType = 81) {
    const DiscEdition* edition = FindDiscEdition(editionSectors);
    ASSERT_NE(edition, nullptr);
    DiscImage disc;
    ASSERT_TRUE(disc.Create(image_, editionSectors, "FINAL_FANTASY_X"));
    for (const MovieCase& movieCase : movies) {
      ASSERT_TRUE(disc.WriteMovie(edition->startSectors[movieCase.movie - 1],
                                  MasterRecords(movieCase, wavType)));
    }
    ASSERT_TRUE(disc.Close());
  }

  // Files of an earlier run under the names of movies first ... last, in every output folder
  // of ExpectSameAsSerial.
  void PlantOlderFiles(int first, int last) {
    for (const char* folder : {"serial", "jobs2", "jobs4", "jobs8"}) {
      fs::create_directories(dir_ / folder);
      for (int movie = first; movie <= last; ++movie) {
        for (const char* extension : {".m2v", ".wav", ".ac3"}) {
          std::string name = MovieName(movieNamesEnglish, movie - 1) + std::string(extension);
          std::ofstream(dir_ / folder / name, std::ios::binary) << "an earlier run's " << name;
        }
      }
    }
  }

  // Runs the job with one worker and with several; returns the serial run's result.
  testing::CliResult ExpectSameAsSerial(const std::string& movies,
                                        const std::string& environment = "LANG=C") {
    std::string common = "-q --names en -d " + image_.string() + " " + movies;
    fs::path serialOut = dir_ / "serial";
    testing::CliResult serial = Cli(common + " --jobs 1 -o " + serialOut.string(), environment);
    for (int jobs : {2, 4, 8}) {
      SCOPED_TRACE("--jobs " + std::to_string(jobs));
      fs::path out = dir_ / ("jobs" + std::to_string(jobs));
      testing::CliResult parallel =
          Cli(common + " --jobs " + std::to_string(jobs) + " -o " + out.string(), environment);
      EXPECT_EQ(parallel.status, serial.status);
      // Messages that name a file name it in the run's own folder.
      for (size_t at; (at = parallel.err.find(out.string())) != std::string::npos;) {
        parallel.err.replace(at, out.string().size(), serialOut.string());
      }
      EXPECT_EQ(parallel.err, serial.err);
      EXPECT_EQ(parallel.out, serial.out);
      std::map<std::string, std::string> expected = Files(serialOut);
      std::map<std::string, std::string> actual = Files(out);
      EXPECT_EQ(actual.size(), expected.size());
      for (const auto& [name, bytes] : expected) {
        EXPECT_TRUE(actual.count(name) && actual[name] == bytes) << name;
      }
    }
    return serial;
  }
};

TEST_F(ParallelCli, EveryEditionAsTheSerialRun) {
  const std::vector<MovieCase> movies = {
      {1, "IPPIPP", 12}, {2, "PPIPPP", 9, true}, {3, "IPPP", 30},
      {5, "PIPPI", 7},   {8, "IIPPP", 16, true}, {9, "PPPP", 6},
  };
  for (uint32_t edition : {2238352u, 2210704u, 2201280u, 2245200u}) {
    SCOPED_TRACE(edition);
    Master(edition, movies);
    testing::CliResult serial = ExpectSameAsSerial("all");
    EXPECT_EQ(serial.status, 0) << serial.err;
  }
}

// Movie 11 opens with predicted records: they take the 10-bit precision of movie 10's last
// sequence, which a worker that starts movie 11 at once cannot know yet.
TEST_F(ParallelCli, PredictedStartAfterATenBitSequence) {
  Master(2238352, {{10, "IPPIPPP", 40, true},
                   {11, "PPPIPP", 12, false, true},
                   {12, "PPIP", 8},
                   {13, "PPPP", 5}});
  testing::CliResult serial = ExpectSameAsSerial("10-13");
  EXPECT_EQ(serial.status, 0) << serial.err;
  fs::path alone = dir_ / "alone";
  Cli("-q --names en --jobs 1 -d " + image_.string() + " -o " + alone.string() + " 11");
  std::map<std::string, std::string> own = Files(alone);
  std::map<std::string, std::string> inJob = Files(dir_ / "serial");
  ASSERT_EQ(own.size(), 2u);
  for (const auto& [name, bytes] : own) {
    if (name.ends_with(".m2v")) {
      EXPECT_NE(inJob[name], bytes) << "the carried value counts";
    }
  }
}

// A movie in the middle stops the job: the movies after it are not left behind, and the files
// of an earlier run under their names stay as they were. The stopped movie's stuffing notices
// pass twenty, so the summary at its end counts the rest.
TEST_F(ParallelCli, StopInTheMiddleOfTheJob) {
  const DiscEdition* edition = FindDiscEdition(2238352);
  struct Case {
    const char* name;
    bool refusedInLastRecord;  // else a record that reaches beyond the disc's end
  };
  for (const Case& c : {Case{"beyond the disc", false}, Case{"refused audio", true}}) {
    SCOPED_TRACE(c.name);
    Master(2238352, {{1, "IPP", 6}, {2, "IPPP", 8}, {4, "IPIP", 30}, {5, "IPPP", 20}});
    std::vector<uint8_t> bytes;
    if (c.refusedInLastRecord) {
      Records third = MasterRecords({3, "IPPP", 10, false, false, 1}, 0);
      // The last record's chunk is of wavType 12345, a kind no disc has.
      std::vector<uint8_t>& last = third.back();
      uint32_t pictureBytes = uint32_t{last[0]} | uint32_t{last[1]} << 8 | uint32_t{last[2]} << 16 |
                              uint32_t{last[3]} << 24;
      last.resize(16 + pictureBytes);
      const uint8_t chunk[16] = {0x39, 0x30};
      last.insert(last.end(), std::begin(chunk), std::end(chunk));
      bytes = BuildMovieBytes(third);
    } else {
      bytes = BuildMovieBytes(MasterRecords({3, "IPPP", 10, false, false, 1}, 81));
      // The fourth record claims more bytes than the disc has left.
      const uint8_t huge[4] = {0xf0, 0xff, 0xff, 0xff};
      std::copy(std::begin(huge), std::end(huge), bytes.begin() + 128 + 12);
    }
    std::FILE* image = std::fopen(image_.string().c_str(), "r+b");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(std::fseek(image, static_cast<long>(edition->startSectors[2]) * 2048, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), image), bytes.size());
    std::fclose(image);
    PlantOlderFiles(1, 5);
    testing::CliResult serial = ExpectSameAsSerial("1-5");
    EXPECT_EQ(serial.status, 1);
    for (int movie : {4, 5}) {
      std::string name = MovieName(movieNamesEnglish, movie - 1) + std::string(".m2v");
      EXPECT_EQ(Slurp(dir_ / "serial" / name), "an earlier run's " + name);
    }
    EXPECT_NE(serial.err.find(c.refusedInLastRecord ? "wav type" : "Movie 03 stopped"),
              std::string::npos)
        << serial.err;
    EXPECT_TRUE(serial.err.ends_with("Incomplete: 03, 04, 05.\n")) << serial.err;
    EXPECT_NE(serial.out.find(" more like this in movie 03\n"), std::string::npos) << serial.out;
    fs::remove_all(dir_ / "serial");
    for (int jobs : {2, 4, 8}) fs::remove_all(dir_ / ("jobs" + std::to_string(jobs)));
  }
}

// A file of movie 03 fails: its write in the middle of the movie, which leaves the summary of
// its many stuffing notices untold, or its rename at the end. Movie 02, begun after it by the
// worker that had movie 03, neither tells that summary nor loses its own place, and the files
// of an earlier run under the names of movies 03 and 04 fare as in the serial run.
TEST_F(ParallelCli, AFailedFileStopsTheJobAsInTheSerialRun) {
  struct Case {
    const char* kind;
    const char* extension;
  };
  std::string third = MovieName(movieNamesEnglish, 2);
  for (const Case& c : {Case{"write", ".m2v"}, Case{"rename", ".wav"}}) {
    SCOPED_TRACE(c.kind);
    Master(2238352, {{2, "IPPP", 6}, {3, "IPPPPPPP", 24, false, false, 1, 24}, {4, "IPPP", 60}});
    PlantOlderFiles(2, 4);
    std::string environment = "LANG=C LD_PRELOAD=" + std::string(REELOUT_FAILING_STDIO) +
                              " ASAN_OPTIONS=verify_asan_link_order=0:${ASAN_OPTIONS:-}" +
                              " REELOUT_FAIL=" + c.kind + " REELOUT_FAIL_AT=1 REELOUT_FAIL_NAME='" +
                              third + c.extension + "'";
    testing::CliResult serial = ExpectSameAsSerial("2-4", environment);
    EXPECT_EQ(serial.status, 1);
    EXPECT_NE(serial.err.find("Movie 03 stopped: could not write \""), std::string::npos)
        << serial.err;
    EXPECT_TRUE(serial.err.ends_with("Incomplete: 03, 04.\n")) << serial.err;
    EXPECT_NE(serial.out.find("MAI == 0x23 in B-frame"), std::string::npos);
    std::string fourth = MovieName(movieNamesEnglish, 3) + std::string(".m2v");
    EXPECT_EQ(Slurp(dir_ / "serial" / fourth), "an earlier run's " + fourth);
    fs::remove_all(dir_ / "serial");
    for (int jobs : {2, 4, 8}) fs::remove_all(dir_ / ("jobs" + std::to_string(jobs)));
  }
}

}  // namespace
}  // namespace reelout
