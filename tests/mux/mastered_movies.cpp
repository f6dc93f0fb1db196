/*
 * Turns a small table of movie cases into real files for the end-to-end tests. Each case's pattern
 * pictures are encoded, paired with planned audio chunks as frame records and written to a disc
 * image, which the command-line program then extracts in a process of its own. The extracted files
 * are found by their extensions and muxed in this process. A failed extraction ends the run with
 * an empty list, while a failed mux is kept in the movie's own result for the tests to report.
 */
#include "tests/mux/mastered_movies.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/catalogue.h"
#include "io/output_file.h"
#include "mux/movie_muxer.h"
#include "tests/tools/ffmpeg_tools.h"
#include "tools/mkdisc/audio/audio_planner.h"
#include "tools/mkdisc/audio/sound_source.h"
#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::testing {
namespace {

namespace fs = std::filesystem;
using namespace reelout::mkdisc;

constexpr int kHeightMb = 4;

struct MovieCase {
  const char* name;
  // Must be an edition the catalogue knows, since Extract reads its sector count, start sectors
  // and PAL flag.
  uint32_t edition;
  std::string kinds;
  std::vector<int> widthsMb;  // stretches of equal length, one per width
  int frames;
  bool ac3 = false;
  // Counted from 0; the default -1 matches no record, so the whole movie is sound.
  int refusedRecord = -1;  // the movie stops at this record's refused audio chunk
};

const MovieCase kCases[] = {
    {"leading B pictures, AC-3, pictures waiting at the end", 2238352, "PPIPPIPPP", {6}, 25, true},
    {"a change of picture size", 2238352, "IPPP", {6, 8}, 24},
    {"stopped early", 2210704, "IPPIPP", {5}, 16, false, 10},
    {"PAL", 2245200, "IPPPIPP", {6}, 20},
};

std::vector<YuvPicture> Pictures(const MovieCase& movie) {
  std::vector<YuvPicture> pictures;
  // Integer division may leave a remainder, which the last stretch takes below: 25 frames over two
  // widths would be 12 and 13.
  const int each = movie.frames / static_cast<int>(movie.widthsMb.size());
  for (size_t k = 0; k < movie.widthsMb.size(); ++k) {
    PatternSettings pattern;
    pattern.widthMb = movie.widthsMb[k];
    pattern.heightMb = kHeightMb;
    // The seed depends only on the stretch's index, 7 and then 8, so stretches are drawn from
    // different seeds and each run asks for the same ones.
    pattern.seed = static_cast<uint32_t>(7 + k);
    int count = k + 1 == movie.widthsMb.size() ? movie.frames - each * static_cast<int>(k) : each;
    std::vector<YuvPicture> stretch = MakePatternMovie(pattern, count);
    pictures.insert(pictures.end(), stretch.begin(), stretch.end());
  }
  return pictures;
}

double Seconds(const MovieCase& movie, bool pal) {
  // Both rates divide in floating point: 25 frames last 25 * 1001 / 30000 = 0.834 s, and 20 PAL
  // frames 0.8 s.
  return movie.frames * (pal ? 1.0 / 25 : 1001.0 / 30000);
}

// The frame records of a case, with its sound (and AC-3) spread over their audio chunks.
Records MasterRecords(const MovieCase& movie, bool pal, const std::vector<uint8_t>& ac3) {
  MovieSettings settings;
  settings.kinds = movie.kinds;
  std::vector<EncodedRecord> encoded = EncodeMovie(Pictures(movie), settings);
  const double seconds = Seconds(movie, pal);
  // The sample count is cut down to a multiple of 256: 0.834 s is about 40040 samples, which
  // becomes 156 * 256 = 39936.
  const StereoSamples sound =
      GenerateTone(static_cast<size_t>(seconds * 48000) / 256 * 256, 440, 550, 6000);
  AudioPlan plan;
  plan.samples = sound;
  // One chunk is asked for each encoded record, as the loop below pairs them by index.
  plan.frameRecords = encoded.size();
  plan.wavTypes = {64};
  plan.ac3 = ac3;
  std::string error;
  std::vector<std::vector<uint8_t>> chunks = PlanAudioChunks(plan, &error);
  // A non-fatal check, because a function that returns a value can't use ASSERT; the loop
  // therefore stops at the shorter of the two lists.
  EXPECT_EQ(chunks.size(), encoded.size()) << error;
  Records records;
  for (size_t k = 0; k < encoded.size() && k < chunks.size(); ++k) {
    std::vector<uint8_t> chunk = chunks[k];
    if (static_cast<int>(k) == movie.refusedRecord) {
      // The planned sound of this record is replaced whole, length included, so nothing valid is
      // left behind the changed first byte.
      chunk.assign(16, 0);
      chunk[0] = 65;  // a kind of sound no edition has
    }
    records.push_back(BuildFrameRecord(encoded[k].first, encoded[k].second, chunk));
  }
  return records;
}

// AC-3 as long as the movie, as the game's is.
std::vector<uint8_t> MakeAc3(double seconds, const fs::path& folder) {
  // Kept beside the "out" folder and not in it, so that Extract's search for an .ac3 file can't
  // pick up the source.
  fs::path ac3 = folder / "source.ac3";
  CommandResult made = RunCommand(
      "ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" +
      std::to_string(seconds) + " -ac 2 -c:a ac3 -y " + Quote(ac3));
  EXPECT_EQ(made.status, 0) << made.output;
  return ReadFileBytes(ac3);
}

fs::path Program(const char* relative) {
  const char* build = std::getenv("REELOUT_BUILD_DIR");
  // The environment variable wins over the build folder compiled in, so the same test binary can
  // run against another build.
  return fs::path(build ? build : REELOUT_DEFAULT_BUILD_DIR) / relative;
}

// The movie's files, extracted by reelout-cli into a folder of their own.
bool Extract(const MovieCase& movie, const fs::path& folder, ExtractedMovie& out) {
  const DiscEdition* edition = FindDiscEdition(movie.edition);
  std::vector<uint8_t> ac3 =
      movie.ac3 ? MakeAc3(Seconds(movie, edition->isPal), folder) : std::vector<uint8_t>();
  fs::path image = folder / "disc.iso";
  DiscImage disc;
  // The steps run in this order and stop at the first that fails; the image must be closed before
  // another process reads it.
  if (!disc.Create(image, edition->sectorCount, "FINAL_FANTASY_X") ||
      !disc.WriteMovie(edition->startSectors[0], MasterRecords(movie, edition->isPal, ac3)) ||
      !disc.Close()) {
    ADD_FAILURE() << "cannot master " << image;
    return false;
  }
  // Success is judged by the files found below, not by the exit status.
  RunCommand("LANG=C " + Program("cli/reelout-cli").string() + " -q --names en -d " + Quote(image) +
             " -o " + Quote(folder / "out") + " 1");
  // The image has served its purpose once the files are extracted, and later steps read only
  // those.
  fs::remove(image);
  for (const auto& entry : fs::directory_iterator(folder / "out")) {
    const fs::path& path = entry.path();
    if (path.extension() == ".m2v") out.m2v = path;
    if (path.extension() == ".wav") out.wav = path;
    if (path.extension() == ".ac3") out.ac3 = path;
  }
  out.name = movie.name;
  out.pal = edition->isPal;
  // Only the path is set here; the file appears when MuxAgain commits it.
  out.mkv = folder / "movie.mkv";
  // Holds in both directions: an AC-3 file must be there when the case has one and must not when
  // it doesn't.
  EXPECT_EQ(!out.ac3.empty(), movie.ac3) << movie.name;
  return !out.m2v.empty() && !out.wav.empty();
}

}  // namespace

bool MuxAgain(const ExtractedMovie& movie, const fs::path& mkv, std::string* error) {
  MuxInput input{movie.m2v, movie.wav, movie.ac3, "Nayto Du Ku!", movie.pal};
  OutputFile file;
  if (!file.CreateStaged(mkv)) return false;
  bool muxed = MuxMovie(input, file, error);
  // As the engine finishes its files: committed when whole, removed otherwise.
  if (!muxed) file.Remove();
  // Commit runs only after a successful mux, and its own failure also counts as failure.
  return muxed && file.Commit();
}

std::vector<ExtractedMovie> MasterExtractAndMux(const fs::path& folder) {
  std::vector<ExtractedMovie> movies;
  for (const MovieCase& movie : kCases) {
    // Every finished case adds one movie, so the list's size is the case's index: movie0, movie1
    // and so on. Separate folders let the cases use the same file names.
    fs::path own = folder / ("movie" + std::to_string(movies.size()));
    fs::create_directories(own);
    ExtractedMovie extracted;
    if (!Extract(movie, own, extracted)) {
      ADD_FAILURE() << "no files extracted: " << movie.name;
      return {};
    }
    // A failed mux doesn't stop the loop; the flag and the error travel with the movie.
    extracted.muxed = MuxAgain(extracted, extracted.mkv, &extracted.error);
    movies.push_back(extracted);
  }
  return movies;
}

}  // namespace reelout::testing
