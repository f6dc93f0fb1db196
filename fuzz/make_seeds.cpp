// Cuts a mastered disc image into seed inputs for every fuzz target: its first movie whole for
// the job and the sector stream, its records for the picture rewrite (with variants of their
// header fields), its audio chunks one by one.
//
// Usage: fuzz_seeds IMAGE SEED_FOLDER NAME

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drive/image/image_drive.h"
#include "engine/catalogue.h"
#include "engine/movie_stream.h"

namespace reelout::fuzz {
namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kMaxPictureSeedRecords = 16;

using Bytes = std::vector<uint8_t>;

// The edition is an index into discEditions, and bytes is the run the engine and stream targets
// lay on their disc from the start sector. Each record is also kept separately, because the
// picture and audio seeds are cut from single records.
struct Movie {
  int edition = 0;
  Bytes bytes;  // from the start sector on: the index sectors, then the records
  std::vector<Bytes> records;
};

// Recognises the edition by the image's capacity alone. Returns false when the image can't be
// opened, its capacity matches no edition, or the frame index doesn't read to a complete end;
// movie may then be partly filled.
bool ReadMovie(const std::filesystem::path& image, Movie& movie) {
  CImageDrive drive;
  if (!drive.SelectImage(image)) return false;
  const DiscEdition* edition = FindDiscEdition(drive.GetCapacity());
  if (!edition) return false;
  movie.edition = static_cast<int>(edition - discEditions.data());
  uint32_t start = edition->startSectors[0];
  MovieStream stream;
  stream.StartMovie(drive, start, edition->sectorCount);
  FrameIndex index;
  if (stream.ReadFrameIndex(index) != IndexStatus::kComplete) return false;
  // Reading the index moved currentSector past it, so the sectors from start up to there are the
  // index. They must be copied before ReadBytes takes the stream further.
  for (uint32_t s = start; s < stream.currentSector; ++s) {
    const uint8_t* sector = drive.ReadSector(s);
    movie.bytes.insert(movie.bytes.end(), sector, sector + kSectorSize);
  }
  // Records follow one another without gaps, so appending them in index order keeps the disc's
  // layout.
  for (uint32_t size : index) {
    Bytes record(size);
    stream.ReadBytes(record.data(), size);
    movie.bytes.insert(movie.bytes.end(), record.begin(), record.end());
    movie.records.push_back(std::move(record));
  }
  return true;
}

void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Little-endian and counted from the end of the header: bytes 00 02 00 00 give 512, so the audio
// begins at byte 528 of the record.
uint32_t AudioOffset(const Bytes& record) {
  return uint32_t{record[0]} | uint32_t{record[1]} << 8 | uint32_t{record[2]} << 16 |
         uint32_t{record[3]} << 24;
}

// The picture part of each record (header and picture data), with a header byte changed.
Bytes PictureSeed(const Movie& movie, uint8_t options, int field, int value) {
  Bytes seed = {options};
  for (size_t k = 0; k < movie.records.size() && k < kMaxPictureSeedRecords; ++k) {
    const Bytes& record = movie.records[k];
    // A skipped record still uses up one of the 16 places. The check also keeps a changed field,
    // at most 15, inside the picture.
    if (record.size() < kHeaderSize) continue;
    size_t size = std::min<size_t>(record.size(), kHeaderSize + AudioOffset(record));
    // The picture target reads a 16-bit size before each record, so a longer picture is cut to
    // 65535 bytes.
    size = std::min<size_t>(size, 0xFFFF);
    Bytes picture(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
    if (field >= 0) picture[static_cast<size_t>(field)] = static_cast<uint8_t>(value);
    seed.push_back(static_cast<uint8_t>(size));
    seed.push_back(static_cast<uint8_t>(size >> 8));
    seed.insert(seed.end(), picture.begin(), picture.end());
  }
  return seed;
}

void WriteSeeds(const Movie& movie, const std::filesystem::path& folder, const std::string& name) {
  // The job: edition, movie 1 marked (and movie 2 in a second seed, also run two at once and
  // without the reader thread), no abort, no bad sector; then a failed write.
  struct JobSeed {
    const char* suffix;
    uint8_t settings, marks, badSectors;
  };
  const JobSeed jobs[] = {{"", 0, 0x00, 0},
                          {"-two", 0, 0x80, 0},
                          {"-two-parallel", 1 << 3, 0x80, 0},
                          {"-serial-direct", 1 << 2, 0x80, 0},
                          {"-write-fails", 0, 0x00, 0x80}};
  for (const JobSeed& job : jobs) {
    Bytes seed = {static_cast<uint8_t>(movie.edition | job.settings), job.marks, 0, job.badSectors};
    if (job.badSectors & 0x80) seed.insert(seed.end(), {40, 0});
    seed.insert(seed.end(), movie.bytes.begin(), movie.bytes.end());
    Write(folder / "engine" / (name + job.suffix), seed);
  }
  size_t sectors = movie.bytes.size() / kSectorSize + 2;
  Bytes stream = {static_cast<uint8_t>(sectors), static_cast<uint8_t>(sectors >> 8), 1, 0};
  stream.insert(stream.end(), movie.bytes.begin(), movie.bytes.end());
  Write(folder / "movie_stream" / name, stream);

  struct Variant {
    const char* suffix;
    int field, value;
  };
  const Variant variants[] = {{"", -1, 0},
                              {"-dc10", 15, 1},
                              {"-width0", 11, 0},
                              {"-width127", 11, 127},
                              {"-height1", 12, 1}};
  for (const Variant& v : variants) {
    for (uint8_t options : {0, 3}) {
      Write(folder / "picture" / (name + v.suffix + "-" + std::to_string(options)),
            PictureSeed(movie, options, v.field, v.value));
    }
  }
  for (size_t k = 0; k < movie.records.size() && k < 4; ++k) {
    const Bytes& record = movie.records[k];
    size_t offset = kHeaderSize + AudioOffset(record);
    if (offset > record.size()) continue;
    Bytes seed = {static_cast<uint8_t>(discEditions[movie.edition].hasAc3)};
    seed.insert(seed.end(), record.begin() + static_cast<std::ptrdiff_t>(offset), record.end());
    Write(folder / "audio_chunk" / (name + "-" + std::to_string(k)), seed);
  }
}

}  // namespace
}  // namespace reelout::fuzz

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: fuzz_seeds IMAGE SEED_FOLDER NAME\n", stderr);
    return 2;
  }
  reelout::fuzz::Movie movie;
  if (!reelout::fuzz::ReadMovie(argv[1], movie)) {
    std::fprintf(stderr, "fuzz_seeds: no movie 1 in %s\n", argv[1]);
    return 1;
  }
  reelout::fuzz::WriteSeeds(movie, argv[2], argv[3]);
  return 0;
}
