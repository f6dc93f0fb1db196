// The whole job over a drive that holds a known edition's disc with the input as one or two
// movies, some of whose sectors cannot be read, and an abort at a chosen record. It runs as a
// front end runs it, through JobThread on one engine kept for every input: with or without the
// reader thread, one movie after another or 2 or 4 at once through the pool, and with the k-th
// output operation failing, into the movie's parts, its Matroska file or both. The files are
// written into memory, staged names and renames included, so nothing touches a folder, and the
// Matroska file is made of the parts read back from there. Whatever the disc holds: the job ends
// with its outcome message (or the disc check's refusal), only finished files of the marked
// movies remain under final names, every finished .m2v and .wav is well-formed, every .mkv
// begins with an EBML header, a complete movie with pictures has its .mkv when one was asked
// for, and a .mkv asked for alone leaves no parts beside it.
//
// Input: edition and settings (bits 0-1 edition, bit 2 no reader thread, bits 3-4 job count
// 1, 2, 4, 1, bit 5 the DC precision an earlier movie left, bits 6-7 the disc: the game's, not
// ready, another disc, a size of no edition), marks (movie, and whether the next one is marked
// too), the record at which the abort button is pressed (0: never), bad-sector count (bits
// 0-1; bits 2-3 not both clear: one job at a time whatever the settings say; bits 4-5 the files:
// parts, Matroska, both, parts; bit 7: an output operation fails) and that many 16-bit sector
// offsets from the movie's start, the failing operation (16 bits, when bit 7 said so), then the
// movie's bytes from its start sector on.
// The movie's frame index is cut where its pictures and sound pass a budget that grows with
// the input's length.

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "audio/delta_pcm.h"
#include "engine/engine.h"
#include "engine/job_thread.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/picture_budget.h"
#include "fuzz/sector_drive.h"
#include "fuzz/stream_check.h"
#include "fuzz/wav_check.h"
#include "io/memory_sink.h"

namespace reelout::fuzz {
namespace {

constexpr uint32_t kVolumeDescriptorSector = 16;
constexpr size_t kVolumeIdOffset = 40;
constexpr uint32_t kWavHeaderBytes = 44;
constexpr size_t kFirstIndexOffset = 128;
// What a movie may cost, in macroblocks of its pictures and in bytes its records read and
// their sound unpacks to: a few per byte of the input, at most a few small movies' worth, so
// that an input costs what it says, not what its headers claim.
struct Budget {
  int macroblocks;
  int64_t bytes;
};
Budget MovieBudget(size_t inputSize) {
  return {MacroblockBudget(inputSize, 32, 512),
          static_cast<int64_t>(std::min<size_t>(1 << 16, (1 << 12) + 2 * inputSize))};
}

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

uint32_t Load32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) value |= uint32_t{bytes[at + i]} << 8 * i;
  return value;
}

// Where the frame index's sizes lie in the movie's bytes, up to its end.
std::vector<size_t> IndexEntries(const std::vector<uint8_t>& movie) {
  std::vector<size_t> entries;
  for (size_t at = kFirstIndexOffset; at < movie.size() && Load32(movie, at) != 0; at += 4) {
    entries.push_back(at);
  }
  return entries;
}

// The bytes a record reads, and those its sound chunk unpacks to when it says more.
int64_t RecordBytes(const std::vector<uint8_t>& movie, uint64_t record, uint32_t size) {
  uint64_t chunk = record + kRecordHeaderSize + (record < movie.size() ? Load32(movie, record) : 0);
  int64_t payload = chunk < movie.size() ? static_cast<int32_t>(Load32(movie, chunk + 4)) : 0;
  return int64_t{size} + std::clamp<int64_t>(payload, 0, kMaxDeltaStreamBytes);
}

// Ends the movie's frame index before the first record that passes the budget. A shorter
// index moves the records up, so the cut is looked at again until it holds.
void HoldToBudget(std::vector<uint8_t>& movie, const Budget& budget) {
  for (bool cut = true; cut;) {
    cut = false;
    std::vector<size_t> entries = IndexEntries(movie);
    size_t end = entries.empty() ? kFirstIndexOffset : entries.back() + 4;
    uint64_t record = (end / kSectorSize + 1) * uint64_t{kSectorSize};
    Budget left = budget;
    for (size_t entry : entries) {
      std::span<const uint8_t> header;
      if (record < movie.size()) header = std::span(movie).subspan(static_cast<size_t>(record));
      uint32_t size = Load32(movie, entry);
      left.macroblocks -= PictureMacroblocks(header);
      left.bytes -= RecordBytes(movie, record, size);
      if (left.macroblocks < 0 || left.bytes < 0) {
        std::fill(movie.begin() + static_cast<std::ptrdiff_t>(entry),
                  movie.begin() + static_cast<std::ptrdiff_t>(std::min(entry + 4, movie.size())),
                  0);
        cut = true;
        break;
      }
      record += size;
    }
  }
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

// A name only: the files live in the memory sink.
const std::filesystem::path kOutputFolder = "out";

std::string FileName(const MovieNames& names, int index, const char* extension) {
  return std::string(MovieName(names, index)) + extension;
}

const MemorySink::Bytes* Find(const MemorySink& sink, const MovieNames& names, int index,
                              const char* extension) {
  return sink.Find(kOutputFolder / FileName(names, index, extension));
}

bool HasPicture(const MemorySink::Bytes& video) {
  static const uint8_t kPictureStart[] = {0, 0, 1, 0};
  return std::search(video.begin(), video.end(), kPictureStart, kPictureStart + 4) != video.end();
}

void CheckParts(const MemorySink& sink, const MovieNames& names, int index) {
  const MemorySink::Bytes* video = Find(sink, names, index, ".m2v");
  if (!video) return;
  static const uint8_t kEnd[] = {0, 0, 1, 0xB7};
  bool finished = video->size() >= 4 && std::equal(kEnd, kEnd + 4, video->end() - 4);
  std::string error = CheckVideoStream(*video, finished);
  if (!error.empty()) Fail("movie %02d: %s", index + 1, error.c_str());
  if (!finished) return;
  const MemorySink::Bytes* sound = Find(sink, names, index, ".wav");
  if (!sound) Fail("movie %02d: a finished .m2v without its .wav", index + 1);
  error =
      CheckWavFile(*sound, sound->size() < kWavHeaderBytes ? 0 : sound->size() - kWavHeaderBytes);
  if (!error.empty()) Fail("movie %02d: %s", index + 1, error.c_str());
}

// The Matroska file stands for a complete movie with pictures; its parts go once it stands,
// unless they were asked for too.
void CheckMatroska(const MemorySink& sink, const MovieNames& names, int index, FileChoice files,
                   bool complete) {
  const MemorySink::Bytes* mkv = Find(sink, names, index, ".mkv");
  const MemorySink::Bytes* video = Find(sink, names, index, ".m2v");
  if (!mkv) {
    if (complete && files == FileChoice::kBoth && video && HasPicture(*video)) {
      Fail("movie %02d: complete, with pictures, and no .mkv", index + 1);
    }
    return;
  }
  if (!WritesMatroska(files)) Fail("movie %02d: a .mkv not asked for", index + 1);
  static const uint8_t kEbmlMagic[] = {0x1A, 0x45, 0xDF, 0xA3};
  if (mkv->size() < 4 || !std::equal(kEbmlMagic, kEbmlMagic + 4, mkv->begin())) {
    Fail("movie %02d: the .mkv does not begin with an EBML header", index + 1);
  }
  if (files != FileChoice::kMatroska) return;
  for (const char* extension : {".m2v", ".wav", ".ac3"}) {
    if (Find(sink, names, index, extension)) {
      Fail("movie %02d: its %s stands beside its .mkv", index + 1, extension);
    }
  }
}

// Only the final names of the marked movies may remain: no temporary file, nothing else.
void CheckFolder(const MemorySink& sink, const MovieNames& names, const std::set<int>& marked) {
  std::set<std::filesystem::path> allowed;
  for (int index : marked) {
    for (const char* extension : {".m2v", ".wav", ".ac3", ".mkv"}) {
      allowed.insert(kOutputFolder / FileName(names, index, extension));
    }
  }
  for (const auto& [path, bytes] : sink.Files()) {
    if (!allowed.count(path)) Fail("the job left \"%s\" in the output folder", path.c_str());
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
  SectorDrive drive{0};
  FuzzUi ui;
  Engine engine{noDisc, ui};
  JobThread jobs{engine, ui};
  MemorySink sink;
  OutputFaults faults;

  Front() {
    // What a bad sector held before stays out of the movie, which the budget could not see.
    drive.zeroBadSectors = true;
    sink.SetFaults(&faults);
    engine.SetOutputSink(&sink);
    engine.SetDiagnostics(DiscardedStream(), DiscardedStream());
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
  // A job through the pool costs its threads and engines: one input in eight pays for it.
  static constexpr int kJobCounts[16] = {1, 2, 4, 1};
  int jobCount = std::max(1, kJobCounts[(settings >> 3 & 3) | (badByte & 12)]);
  static constexpr FileChoice kFileChoices[4] = {FileChoice::kParts, FileChoice::kMatroska,
                                                 FileChoice::kBoth, FileChoice::kParts};
  const FileChoice files = kFileChoices[badByte >> 4 & 3];
  front.faults.Reset(badByte & 0x80 ? input.Little16() : 0);
  std::span<const uint8_t> rest = input.Rest();
  std::vector<uint8_t> bytes(rest.begin(), rest.end());
  HoldToBudget(bytes, MovieBudget(size));

  SectorDrive& drive = front.drive;
  drive.Reset(edition.sectorCount + (kind == DiscKind::kOtherSize ? 2 : 0));
  drive.ready = kind != DiscKind::kNotReady;
  drive.parallel = jobCount > 1;
  drive.Place(kVolumeDescriptorSector, VolumeDescriptor(kind));
  for (int index : marked) {
    uint32_t start = edition.startSectors[index];
    drive.Place(start, bytes);
    for (uint32_t offset : bad) drive.FailSector(start + offset);
  }

  front.sink.Clear();
  Engine& engine = front.engine;
  engine.SetDrive(drive);
  engine.SetReadAhead(!(settings & 4));
  engine.SetActiveDcPrecisionFlag(settings >> 5 & 1);
  ui.stop = &front.jobs.Stop();
  JobRequest request;
  request.outputDirectory = kOutputFolder;
  request.jobs = jobCount;
  request.files = files;
  for (int index : marked) request.selection[index] = 1;
  if (!front.jobs.Start(request)) Fail("the job did not start");
  front.jobs.Join();

  const JobResult& result = front.jobs.Result();
  CheckOutcome(ui.messages, result, kind);
  CheckFolder(front.sink, movieNamesEnglish, marked);
  for (int index : marked) {
    CheckParts(front.sink, movieNamesEnglish, index);
    const bool complete =
        result.outcome != JobOutcome::kNotFinal &&
        std::ranges::find(result.incomplete, index + 1) == result.incomplete.end();
    CheckMatroska(front.sink, movieNamesEnglish, index, files, complete);
  }
  engine.SetDrive(front.noDisc);
  return 0;
}
