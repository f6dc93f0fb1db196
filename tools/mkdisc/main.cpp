// mkdisc: masters a disc image of any edition holding movies in the game's format, made from
// generated or given pictures and sound. For tests, benchmarks and the demo.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drive/disc_drive.h"
#include "engine/catalogue.h"
#include "engine/movie_selection.h"
#include "tools/mkdisc/audio/audio_planner.h"
#include "tools/mkdisc/audio/sound_source.h"
#include "tools/mkdisc/disc_image.h"
#include "tools/mkdisc/mkdisc_options.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "tools/mkdisc/video/source_pictures.h"

namespace reelout::mkdisc {
namespace {

// Printed to stdout for help and to stderr after an error in the arguments. The ranges and
// defaults in it are plain text, so a change to the options or their checks has to be repeated
// here by hand.
constexpr char kUsage[] =
    "Usage: mkdisc --output IMAGE [OPTIONS]\n"
    "Masters a sparse disc image whose movies are in the game's format.\n"
    "  --edition N        2238352 (AC-3), 2210704, 2201280 or 2245200 (PAL); default 2238352\n"
    "  --sectors N        the image's size in sectors (default: the edition's)\n"
    "  --volume-id TEXT   the ISO 9660 volume identifier (default FINAL_FANTASY_X)\n"
    "  --movies LIST      movies to master: all, or numbers and ranges (default 1)\n"
    "  --frames N         frame records per movie (default 60)\n"
    "  --repeat N         the pictures repeat every N records, only the first N encoded\n"
    "                     (a multiple of the kinds' length; fast to master long movies)\n"
    "  --width-mb N, --height-mb N   picture size in macroblocks (default 40 x 28)\n"
    "  --kinds TEXT       picture kinds, repeated: I intra, P predicted (default IPPP)\n"
    "  --pattern KIND     objects, gradient, noise or checker (default objects)\n"
    "  --yuv FILE         raw I420 source pictures instead of a pattern\n"
    "  --intra-quant N, --pred-quant N   quantiser scale codes 1 ... 31 (default 4 and 6)\n"
    "  --audio LIST       wavTypes of the sound chunks, used in turn (default 81)\n"
    "  --wav FILE         source sound, 48 kHz 16-bit stereo (default: a tone)\n"
    "  --ac3 FILE         AC-3 data carried by the chunks (AC-3 edition)\n"
    "Prints one line per movie: movie NN: N records, B bytes from sector S\n";

// options.frames pictures from picture `first` on.
std::vector<YuvPicture> SourcePictures(const Options& options, int movieNumber, int first) {
  // A file ignores both the movie number and first: every movie gets the same pictures, read from
  // the start of the file. EncodePictures therefore calls this only once per movie when a file is
  // given.
  if (!options.yuv.empty()) {
    std::vector<YuvPicture> pictures = ReadI420File(options.yuv, options.widthMb, options.heightMb);
    // A longer file is cut to the wanted count. A shorter one is returned as it is, and
    // MasterMovie fills the remaining records with copies.
    if (pictures.size() > static_cast<size_t>(options.frames)) pictures.resize(options.frames);
    return pictures;
  }
  const std::map<std::string, PatternKind> kinds = {{"objects", PatternKind::kMovingObjects},
                                                    {"gradient", PatternKind::kGradient},
                                                    {"noise", PatternKind::kNoise},
                                                    {"checker", PatternKind::kCheckerboard}};
  PatternSettings settings;
  auto kind = kinds.find(options.pattern);
  settings.kind = kind != kinds.end() ? kind->second : PatternKind::kMovingObjects;
  settings.widthMb = options.widthMb;
  settings.heightMb = options.heightMb;
  // The seed depends on the movie alone, so all stretches of one movie share it, and first + k
  // below carries the picture number on from one stretch to the next.
  settings.seed = static_cast<uint32_t>(movieNumber);
  std::vector<YuvPicture> pictures;
  for (int k = 0; k < options.frames; ++k)
    pictures.push_back(MakePatternPicture(settings, first + k));
  return pictures;
}

// The sound of a movie of `records` pictures, in whole blocks of 256 pairs.
StereoSamples SourceSound(const Options& options, size_t records, bool pal, std::string& error) {
  // PAL runs at 25 pictures a second, the other editions at 30000/1001. 60 records there last
  // 2.002 s, or 96096 pairs, which the division cuts to 375 blocks, 96000 pairs.
  double seconds = static_cast<double>(records) * (pal ? 1.0 / 25 : 1001.0 / 30000);
  size_t pairs = static_cast<size_t>(seconds * 48000) / 256 * 256;
  StereoSamples samples;
  if (options.wav.empty()) {
    samples = GenerateTone(pairs, 440.0, 660.0, 8000);
  } else if (!ReadWavFile(options.wav, samples, error)) {
    return {};
  }
  // 512 values are one block of 256 pairs. A long WAV file is cut to the movie's length and loses
  // a partial last block; a short one stays short and is not padded here.
  samples.resize(std::min(samples.size() / 512 * 512, pairs * 2));
  return samples;
}

// False only when the file cannot be opened; an empty file succeeds with no bytes.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// Pictures are made and encoded a stretch at a time, so a long movie never holds more than a
// stretch of source pictures in memory. A stretch starts with an intra picture, whose
// predicted pictures need nothing before it.
std::vector<EncodedRecord> EncodePictures(const Options& options, int number, std::string& error) {
  MovieSettings settings;
  settings.kinds = options.kinds;
  settings.picture.intraQuant = options.intraQuant;
  settings.picture.predQuant = options.predQuant;
  // Stuffing is there to exercise the rewriter's skip path in tests; a sample disc has none.
  settings.knobs.stuffingPeriod = 0;
  // The smallest multiple of the kinds' length above 240, so that each stretch begins at the first
  // kind again: IPPP gives 4 * (60 + 1) = 244.
  size_t stretch = options.kinds.size() * (240 / options.kinds.size() + 1);
  // Cutting needs generated pictures, which can start at any number, and an intra picture at each
  // cut. Otherwise the whole movie is encoded in one pass.
  bool stretches = options.yuv.empty() && !options.kinds.empty() && options.kinds[0] == 'I';
  std::vector<EncodedRecord> encoded;
  for (int first = 0; first < options.frames; first += static_cast<int>(stretch)) {
    Options part = options;
    // The last stretch takes what is left: 500 frames of IPPP are encoded as 244, 244 and 12.
    part.frames = stretches ? std::min<int>(options.frames - first, static_cast<int>(stretch))
                            : options.frames;
    std::vector<YuvPicture> pictures = SourcePictures(part, number, first);
    // Only a picture file can come out empty here. The error also stops MasterMovie before it
    // would take a remainder by a record count of zero.
    if (pictures.empty()) {
      error = "no source pictures";
      return {};
    }
    std::vector<EncodedRecord> records = EncodeMovie(pictures, settings);
    encoded.insert(encoded.end(), records.begin(), records.end());
    // The single pass has already covered all the frames; going on would encode the same pictures
    // again for a movie longer than one stretch.
    if (!stretches) break;
  }
  return encoded;
}

// The frame records of one movie; empty with error set when it cannot be made.
Records MasterMovie(const Options& options, int number, bool pal, const std::vector<uint8_t>& ac3,
                    std::string& error) {
  // Only this copy gets the shorter frame count. options.frames keeps the full length, which the
  // filling loop below needs.
  Options distinct = options;
  if (options.repeat) distinct.frames = std::min(options.frames, *options.repeat);
  std::vector<EncodedRecord> encoded = EncodePictures(distinct, number, error);
  if (!error.empty()) return {};
  const size_t encodedOnce = encoded.size();
  encoded.reserve(static_cast<size_t>(options.frames));
  for (size_t k = encodedOnce; k < static_cast<size_t>(options.frames); ++k) {
    // With --repeat 4 and 10 frames, records 4 to 9 are copies of 0, 1, 2, 3, 0, 1. The sound is
    // made afterwards for the full count, so it runs on through the copies.
    encoded.push_back(encoded[k % encodedOnce]);
  }
  StereoSamples sound = SourceSound(options, encoded.size(), pal, error);
  if (!error.empty()) return {};
  AudioPlan plan;
  // The plan only views sound and ac3, so both have to stay alive and unchanged until
  // PlanAudioChunks returns.
  plan.samples = sound;
  plan.frameRecords = encoded.size();
  plan.wavTypes = options.audio;
  plan.ac3 = ac3;
  std::vector<std::vector<uint8_t>> chunks = PlanAudioChunks(plan, &error);
  // A plan that fails gives no chunks. The loop below pairs record k with chunk k, so the counts
  // must agree exactly.
  if (chunks.size() != encoded.size()) {
    if (error.empty()) error = "the sound does not fit the movie";
    return {};
  }
  Records records;
  for (size_t k = 0; k < encoded.size(); ++k) {
    records.push_back(BuildFrameRecord(encoded[k].first, encoded[k].second, chunks[k]));
  }
  return records;
}

// A movie must end inside the image, or the image would grow past the size of its edition.
std::string BeyondTheImage(uint32_t startSector, size_t bytes, uint32_t imageSectors) {
  // Computed in 64 bits, because a sector number times the sector size can pass 32 bits. A movie
  // that ends exactly at the image's end still fits.
  uint64_t end = uint64_t{startSector} * kSectorSize + bytes;
  if (end <= uint64_t{imageSectors} * kSectorSize) return {};
  return std::to_string(bytes) + " bytes from sector " + std::to_string(startSector) +
         " reach beyond the image's end (" + std::to_string(imageSectors) +
         " sectors); master fewer frames";
}

// Nor may it run into the next movie of the same run, which would overwrite its end.
std::string IntoTheNextMovie(const DiscEdition& edition, const MovieSelection& movies, int index,
                             size_t bytes) {
  const uint32_t start = edition.startSectors[index];
  const uint64_t end = uint64_t{start} * kSectorSize + bytes;
  // Looks at every movie instead of just index + 1, so the start sectors need not ascend. Movies
  // outside this run are ignored, as are those starting at or before this one, which includes the
  // movie itself. Ending exactly where another starts is allowed.
  for (int other = 0; other < kMovieCount; ++other) {
    const uint32_t next = edition.startSectors[other];
    if (movies[other] != 1 || next <= start || end <= uint64_t{next} * kSectorSize) continue;
    return std::to_string(bytes) + " bytes from sector " + std::to_string(start) +
           " reach into movie " + std::to_string(other + 1) + " at sector " + std::to_string(next) +
           "; master fewer frames";
  }
  return {};
}

// Returns the exit code: 2 for an unknown edition or bad movie list, 1 when reading, mastering or
// writing fails, 0 on success.
int Master(const Options& options) {
  const DiscEdition* edition = FindDiscEdition(options.edition);
  std::optional<MovieSelection> movies = ParseMovieSelection(options.movies);
  // The edition that was found must match the requested sector count exactly.
  if (!edition || edition->sectorCount != options.edition || !movies) {
    std::fprintf(stderr, "mkdisc: unknown edition or bad movie list\n");
    return 2;
  }
  std::vector<uint8_t> ac3;
  // Read before the image is created, so an unreadable file leaves the output path untouched. Each
  // movie is then given the whole data from its start.
  if (!options.ac3.empty() && !ReadBytes(options.ac3, ac3)) {
    std::fprintf(stderr, "mkdisc: cannot read %s\n", options.ac3.c_str());
    return 1;
  }
  // --sectors changes the size of the image but not where movies start; those sectors still come
  // from the edition.
  const uint32_t imageSectors = options.sectors.value_or(edition->sectorCount);
  DiscImage image;
  if (!image.Create(options.output, imageSectors, options.volumeId)) {
    std::fprintf(stderr, "mkdisc: cannot create %s\n", options.output.c_str());
    return 1;
  }
  for (int i = 0; i < kMovieCount; ++i) {
    if ((*movies)[i] != 1) continue;
    std::string error;
    Records records = MasterMovie(options, i + 1, edition->isPal, ac3, error);
    std::vector<uint8_t> bytes = BuildMovieBytes(records);
    // Each check runs only while error is empty, so the first reason is the one reported, and
    // nothing of a movie is written until all have passed.
    if (error.empty()) error = BeyondTheImage(edition->startSectors[i], bytes.size(), imageSectors);
    if (error.empty()) error = IntoTheNextMovie(*edition, *movies, i, bytes.size());
    if (!error.empty() || !image.Write(edition->startSectors[i], bytes)) {
      std::fprintf(stderr, "mkdisc: movie %02d: %s\n", i + 1,
                   error.empty() ? "cannot write the image" : error.c_str());
      return 1;
    }
    std::printf("movie %02d: %zu records, %zu bytes from sector %u\n", i + 1, records.size(),
                bytes.size(), edition->startSectors[i]);
  }
  // Buffered data may reach the disk only on closing, so a failure here has to count as a failed
  // run.
  return image.Close() ? 0 : 1;
}

}  // namespace
}  // namespace reelout::mkdisc

int main(int argc, char** argv) {
  reelout::mkdisc::Options options;
  std::string error =
      reelout::mkdisc::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  // Help is looked at before the error, since --help alone also yields the complaint that --output
  // is missing.
  if (options.help) {
    std::fputs(reelout::mkdisc::kUsage, stdout);
    return 0;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "mkdisc: %s\n%s", error.c_str(), reelout::mkdisc::kUsage);
    return 2;
  }
  return reelout::mkdisc::Master(options);
}
