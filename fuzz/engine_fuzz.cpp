// The whole job over a drive that holds a known edition's disc with the input as one or two
// movies, some of whose sectors cannot be read, and an abort at a chosen record. It runs as a
// front end runs it, through JobThread on one engine kept for every input: with or without the
// reader thread, one movie after another or 2 or 4 at once, and with the k-th output operation
// failing. Whatever the disc holds: the job ends with its outcome message (or the disc check's
// refusal), only finished files of the marked movies remain in the output folder, the files a
// next start would overwrite are those, and every finished .m2v and .wav is well-formed.
//
// Input: edition and settings (bits 0-1 edition, bit 2 no reader thread, bits 3-4 job count
// 1, 2, 4, 1, bit 5 the DC precision an earlier movie left, bits 6-7 the disc: the game's, not
// ready, another disc, a size of no edition), marks (movie, and whether the next one is marked
// too), the record at which the abort button is pressed (0: never), bad-sector count (bits
// 0-1; bit 7: an output operation fails) and that many 16-bit sector offsets from the movie's
// start, the failing operation (16 bits, when bit 7 said so), then the movie's bytes from its
// start sector on.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/existing_outputs.h"
#include "engine/job_thread.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/sector_drive.h"
#include "fuzz/stream_check.h"
#include "fuzz/wav_check.h"

namespace reelout::fuzz {
namespace {

constexpr uint32_t kVolumeDescriptorSector = 16;
constexpr size_t kVolumeIdOffset = 40;
constexpr uint32_t kWavHeaderBytes = 44;

enum class DiscKind { kGame, kNotReady, kOtherDisc, kOtherSize };

std::vector<uint8_t> VolumeDescriptor(DiscKind kind) {
  std::vector<uint8_t> sector(kSectorSize, 0);
  const char magic[] =
      "\x01"
      "CD001\x01";
  std::copy(magic, magic + 7, sector.begin());
  std::string id = kind == DiscKind::kOtherDisc ? "FINAL_FANTASY_IX" : "FINAL_FANTASY_X";
  id.resize(32, ' ');
  std::copy(id.begin(), id.end(), sector.begin() + kVolumeIdOffset);
  return sector;
}

// Workers of a parallel job report from their threads.
class FuzzUi : public JobUi {
 public:
  void ShowMessage(const std::string& text, MessageKind) override {
    std::lock_guard lock(mutex_);
    messages.push_back(text);
  }
  void SetStatusLine(int line, const std::string& text) override {
    if (line != 2 || abortAt == 0 || !stop) return;
    if (text.rfind("frames: " + std::to_string(abortAt) + "/", 0) == 0) stop->Request();
  }
  void ShowProgress(const JobProgress&) override {}
  void EnableStartButton() override {}

  std::vector<std::string> messages;
  uint32_t abortAt = 0;
  StopFlag* stop = nullptr;

 private:
  std::mutex mutex_;
};

const std::filesystem::path& OutputFolder() {
  // A folder in memory where the system has one: the files are made and removed per input.
  static const std::filesystem::path folder =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path()) /
      ("reelout-engine-fuzz-" + std::to_string(getpid()));
  return folder;
}

// In one read: a byte at a time would cost more than the job.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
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

// The files a next start would overwrite are those the job left.
void CheckExistingOutputs(const MovieNames& names, const std::set<int>& marked) {
  MovieSelection selection = {};
  for (int index : marked) selection[index] = 1;
  ExistingOutputs existing = FindExistingOutputs(OutputFolder(), names, selection);
  std::set<std::string> found(existing.files.begin(), existing.files.end()), present;
  for (const auto& entry : std::filesystem::directory_iterator(OutputFolder())) {
    present.insert(entry.path().filename().string());
  }
  if (found != present || existing.files.size() != found.size()) {
    Fail("%zu files would be overwritten, %zu stand in the folder", existing.files.size(),
         present.size());
  }
}

const char* Refusal(DiscKind kind) {
  switch (kind) {
    case DiscKind::kNotReady:
      return "DVD isn't inserted.";
    case DiscKind::kOtherDisc:
      return "It's not FFX disc.";
    case DiscKind::kOtherSize:
      return "Invalid disc size.";
    default:
      return nullptr;
  }
}

// The last message is the result's text, and says what the result says.
void CheckOutcome(const std::vector<std::string>& messages, const JobResult& result,
                  DiscKind kind) {
  if (messages.empty()) Fail("the job ended without a message");
  const std::string& last = messages.back();
  if (const char* refusal = Refusal(kind)) {
    if (last != refusal) Fail("the disc's refusal is \"%s\"", last.c_str());
    return;
  }
  if (last != result.text) Fail("the job's last message is not its result's text");
  std::string incomplete = "Incomplete: ";
  for (size_t i = 0; i < result.incomplete.size(); ++i) {
    incomplete += (i ? ", " : "") + std::string(result.incomplete[i] < 10 ? "0" : "") +
                  std::to_string(result.incomplete[i]);
  }
  bool complete =
      last == "Done!" && result.incomplete.empty() && result.outcome == JobOutcome::kComplete;
  bool incompleteOk = last == incomplete + "." && !result.incomplete.empty() &&
                      result.outcome == JobOutcome::kIncomplete;
  if (!complete && !incompleteOk) Fail("the job's last message is \"%s\"", last.c_str());
}

// What a front end keeps from job to job: one engine, one job thread.
struct Front {
  SectorDrive noDisc{0};
  FuzzUi ui;
  Engine engine{noDisc, ui};
  JobThread jobs{engine, ui};
  OutputFaults faults;

  Front() {
    static FILE* sink = std::fopen("/dev/null", "w");
    engine.SetDiagnostics(sink, sink);
    engine.SetMovieNames(movieNamesEnglish);
  }
};

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  using namespace reelout::fuzz;
  static Front& front = *new Front;  // never destroyed: libFuzzer may exit from any thread
  FuzzInput input(data, size);
  uint8_t settings = input.Byte();
  const DiscEdition& edition = discEditions[settings % kEditionCount];
  static constexpr int kJobCounts[] = {1, 2, 4, 1};
  int jobCount = kJobCounts[settings >> 3 & 3];
  auto kind = static_cast<DiscKind>(settings >> 6);
  uint8_t marks = input.Byte();
  int movie = marks % kMovieCount;
  std::set<int> marked = {movie};
  if (marks & 0x80 && movie + 1 < kMovieCount) marked.insert(movie + 1);
  FuzzUi& ui = front.ui;
  ui.messages.clear();
  ui.abortAt = input.Byte();
  std::vector<uint32_t> bad;
  uint8_t badByte = input.Byte();
  for (uint32_t count = badByte % 4, i = 0; i < count; ++i) bad.push_back(input.Little16());
  front.faults.Reset(badByte & 0x80 ? input.Little16() : 0);
  std::span<const uint8_t> bytes = input.Rest();

  SectorDrive drive(edition.sectorCount + (kind == DiscKind::kOtherSize ? 2 : 0));
  drive.ready = kind != DiscKind::kNotReady;
  drive.parallel = jobCount > 1;
  drive.Place(kVolumeDescriptorSector, VolumeDescriptor(kind));
  for (int index : marked) {
    uint32_t start = edition.startSectors[index];
    drive.Place(start, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    for (uint32_t offset : bad) drive.FailSector(start + offset);
  }

  std::filesystem::remove_all(OutputFolder());
  std::filesystem::create_directories(OutputFolder());
  Engine& engine = front.engine;
  engine.SetDrive(drive);
  engine.SetReadAhead(!(settings & 4));
  engine.SetActiveDcPrecisionFlag(settings >> 5 & 1);
  engine.SetOutputFaults(front.faults.failAt ? &front.faults : nullptr);
  ui.stop = &front.jobs.Stop();
  JobRequest request;
  request.outputDirectory = OutputFolder();
  request.jobs = jobCount;
  for (int index : marked) request.selection[index] = 1;
  if (!front.jobs.Start(request)) Fail("the job did not start");
  front.jobs.Join();

  CheckOutcome(ui.messages, front.jobs.Result(), kind);
  CheckFolder(movieNamesEnglish, marked);
  CheckExistingOutputs(movieNamesEnglish, marked);
  for (int index : marked) CheckMovieFiles(movieNamesEnglish, index);
  engine.SetDrive(front.noDisc);
  std::filesystem::remove_all(OutputFolder());
  return 0;
}
