// The whole job over a drive that holds a known edition's disc with the input as one or two
// movies, some of whose sectors cannot be read, and an abort at a chosen record. Whatever the
// disc holds: the job ends with its outcome message, only finished files of the marked movies
// remain in the output folder, and every finished .m2v and .wav is well-formed.
//
// Input: edition, marks (movie, and whether the next one is marked too), the record at which
// the abort button is pressed (0: never), bad-sector count and that many 16-bit sector offsets
// from the movie's start, then the movie's bytes from its start sector on.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/sector_drive.h"
#include "fuzz/stream_check.h"
#include "fuzz/wav_check.h"

namespace reelout::fuzz {
namespace {

constexpr uint32_t kVolumeDescriptorSector = 16;
constexpr size_t kVolumeIdOffset = 40;
constexpr uint32_t kWavHeaderBytes = 44;

std::vector<uint8_t> VolumeDescriptor() {
  std::vector<uint8_t> sector(kSectorSize, 0);
  const char magic[] =
      "\x01"
      "CD001\x01";
  std::copy(magic, magic + 7, sector.begin());
  std::string id = "FINAL_FANTASY_X";
  id.resize(32, ' ');
  std::copy(id.begin(), id.end(), sector.begin() + kVolumeIdOffset);
  return sector;
}

class FuzzUi : public JobUi {
 public:
  void ShowMessage(const std::string& text, MessageKind) override { messages.push_back(text); }
  void SetStatusLine(int line, const std::string& text) override {
    if (line != 2 || abortAt == 0 || !stop) return;
    if (text.rfind("frames: " + std::to_string(abortAt) + "/", 0) == 0) stop->Request();
  }
  void ShowProgress(const JobProgress&) override {}
  void EnableStartButton() override {}

  std::vector<std::string> messages;
  uint32_t abortAt = 0;
  StopFlag* stop = nullptr;
};

const std::filesystem::path& OutputFolder() {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("reelout-engine-fuzz-" + std::to_string(getpid()));
  return folder;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string FileName(const MovieNames& names, int index, const char* extension) {
  return std::string(MovieName(names, index)) + extension;
}

void CheckMovieFiles(const MovieNames& names, int index) {
  std::filesystem::path m2v = OutputFolder() / FileName(names, index, ".m2v");
  std::filesystem::path wav = OutputFolder() / FileName(names, index, ".wav");
  if (!std::filesystem::exists(m2v)) return;
  std::vector<uint8_t> video = FileBytes(m2v);
  static const uint8_t kEnd[] = {0, 0, 1, 0xB7};
  bool finished = video.size() >= 4 && std::equal(kEnd, kEnd + 4, video.end() - 4);
  std::string error = CheckVideoStream(video, finished);
  if (!error.empty()) Fail("movie %02d: %s", index + 1, error.c_str());
  if (!finished) return;
  if (!std::filesystem::exists(wav))
    Fail("movie %02d: a finished .m2v without its .wav", index + 1);
  std::vector<uint8_t> sound = FileBytes(wav);
  error = CheckWavFile(sound, sound.size() < kWavHeaderBytes ? 0 : sound.size() - kWavHeaderBytes);
  if (!error.empty()) Fail("movie %02d: %s", index + 1, error.c_str());
}

// Only the final names of the marked movies may remain: no temporary file, nothing else.
void CheckFolder(const MovieNames& names, const std::set<int>& marked) {
  std::set<std::string> allowed;
  for (int index : marked) {
    for (const char* extension : {".m2v", ".wav", ".ac3"}) {
      allowed.insert(FileName(names, index, extension));
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(OutputFolder())) {
    std::string name = entry.path().filename().string();
    if (!allowed.count(name)) Fail("the job left \"%s\" in the output folder", name.c_str());
  }
}

void CheckOutcome(const std::vector<std::string>& messages) {
  if (messages.empty()) Fail("the job ended without a message");
  const std::string& last = messages.back();
  if (last != "Done!" && last.rfind("Incomplete: ", 0) != 0) {
    Fail("the job's last message is \"%s\"", last.c_str());
  }
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  FuzzInput input(data, size);
  const DiscEdition& edition = discEditions[input.Byte() % kEditionCount];
  uint8_t marks = input.Byte();
  int movie = marks % kMovieCount;
  std::set<int> marked = {movie};
  if (marks & 0x80 && movie + 1 < kMovieCount) marked.insert(movie + 1);
  FuzzUi ui;
  ui.abortAt = input.Byte();
  std::vector<uint32_t> bad;
  for (uint32_t count = input.Byte() % 4, i = 0; i < count; ++i) bad.push_back(input.Little16());
  std::span<const uint8_t> bytes = input.Rest();

  SectorDrive drive(edition.sectorCount);
  drive.Place(kVolumeDescriptorSector, VolumeDescriptor());
  for (int index : marked) {
    uint32_t start = edition.startSectors[index];
    drive.Place(start, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (uint32_t offset : bad) drive.FailSector(start + offset);
  }

  std::filesystem::remove_all(OutputFolder());
  std::filesystem::create_directories(OutputFolder());
  static FILE* sink = std::fopen("/dev/null", "w");
  Engine engine(drive, ui);
  ui.stop = &engine.Stop();
  engine.SetOutputDirectory(OutputFolder());
  engine.SetMovieNames(movieNamesEnglish);
  engine.SetDiagnostics(sink, sink);
  MovieSelection selection = {};
  for (int index : marked) selection[index] = 1;
  engine.ExtractThread(&selection);

  CheckOutcome(ui.messages);
  CheckFolder(movieNamesEnglish, marked);
  for (int index : marked) CheckMovieFiles(movieNamesEnglish, index);
  std::filesystem::remove_all(OutputFolder());
  return 0;
}
