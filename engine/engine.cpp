#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio/audio_decoder.h"
#include "engine/disc_check.h"
#include "engine/text_format.h"
#include "video/bit_reader.h"
#include "video/video_rewriter.h"

namespace reelout {

namespace {

constexpr uint32_t kRecordHeaderSize = 16;
// Real records (a Main Level picture with its sound) stay far below this.
constexpr uint32_t kMaxRecordSize = 8 << 20;

uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::filesystem::path OutputPath(const std::filesystem::path& directory, const char* name,
                                 const char* extension) {
  std::string file = std::string(name) + extension;
  return directory / std::filesystem::path(std::u8string(file.begin(), file.end()));
}

// "Movie 22: 2 sectors could not be read from the disc (LBA 1469001, 1469002); its files may
// be damaged.", naming the first few sectors.
std::string UnreadSectorsMessage(int index, const CDiscDrive& drive) {
  uint64_t count = drive.unreadSectors;
  std::string lbas;
  for (uint64_t i = 0; i < count && i < kNamedUnreadSectors; ++i) {
    lbas += (i ? ", " : "") + std::to_string(drive.firstUnreadLbas[i]);
  }
  if (count > kNamedUnreadSectors) lbas += ", ...";
  return Format(
      "Movie %02d: %llu %s could not be read from the disc (LBA %s); its files may be "
      "damaged.",
      index + 1, static_cast<unsigned long long>(count), count == 1 ? "sector" : "sectors",
      lbas.c_str());
}

}  // namespace

Engine::Engine(CDiscDrive& drive, JobUi& ui)
    : currentMovieNames(&UserMovieNames()),
      drive_(&drive),
      ui_(ui),
      video_(std::make_unique<VideoRewriter>()),
      audio_(std::make_unique<AudioDecoder>()) {}

Engine::~Engine() = default;

void Engine::SetDiagnostics(std::FILE* out, std::FILE* err) {
  video_->SetDiagnostics(out, err);
}

int32_t Engine::ExtractThread(const MovieSelection* selection) {
  lastJobComplete_ = false;
  DiscCheck check = CheckDisc(*drive_);
  if (check.failure) {
    ui_.ShowMessage(check.failure, MessageKind::kError);
    ui_.EnableStartButton();
    return -1;
  }
  currentEdition = *check.edition;
  ExtractMarked(currentEdition.startSectors, *selection);
  lastJobComplete_ = incomplete_.empty();
  drive_->ClearAbort();
  ui_.EnableStartButton();
  ui_.ShowMessage(OutcomeMessage(), MessageKind::kPlain);
  return 0;
}

std::string Engine::OutcomeMessage() const {
  if (progress_.movieCount == 0) return "No movie is marked.";
  if (incomplete_.empty()) return "Done!";
  std::string text = "Incomplete: ";
  for (size_t i = 0; i < incomplete_.size(); ++i) {
    text += Format(i == 0 ? "%02d" : ", %02d", incomplete_[i]);
  }
  return text + ".";
}

void Engine::ExtractMarked(const std::array<uint32_t, kMovieCount>& startTable,
                           const MovieSelection& selection) {
  progress_ = JobProgress{};
  progress_.movieCount = static_cast<int>(std::count(selection.begin(), selection.end(), 1));
  incomplete_.clear();
  if (markedExtractor_) {
    incomplete_ = markedExtractor_(currentEdition, selection);
    return;
  }
  bool stopped = false;
  for (int i = 0; i < kMovieCount; ++i) {
    if (selection[i] != 1) continue;
    ++progress_.position;
    // Once the job is told to stop, the movies after are never begun.
    stopped = stopped || drive_->AbortRequested();
    movieComplete_ = !stopped;
    if (!stopped && ExtractMovie(i, startTable[i]) < 0) {
      movieComplete_ = false;
      stopped = true;
    }
    if (!movieComplete_) incomplete_.push_back(i + 1);
  }
}

int Engine::ActiveDcPrecisionFlag() const {
  return video_->ActiveDcPrecisionFlag();
}

void Engine::SetActiveDcPrecisionFlag(int flag) {
  video_->SetActiveDcPrecisionFlag(flag);
}

std::vector<std::filesystem::path> Engine::MovieFilePaths(int index) const {
  const char* name = MovieName(*currentMovieNames, index);
  std::vector<std::filesystem::path> paths{OutputPath(outputDirectory_, name, ".m2v"),
                                           OutputPath(outputDirectory_, name, ".wav")};
  if (currentEdition.hasAc3) paths.push_back(OutputPath(outputDirectory_, name, ".ac3"));
  return paths;
}

bool Engine::CreateFiles(int index) {
  const char* name = MovieName(*currentMovieNames, index);
  OutputFile* files[] = {&videoFile_, &wavFile_, &ac3File_};
  const char* extensions[] = {".m2v", ".wav", ".ac3"};
  for (OutputFile* file : {&videoFile_, &wavFile_, &ac3File_, &pendingFile_}) file->Reset();
  int count = currentEdition.hasAc3 ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    if (!files[i]->CreateStaged(OutputPath(outputDirectory_, name, extensions[i]))) {
      ui_.ShowMessage(Format("Cannot create the file \"%s\".", files[i]->Name().c_str()),
                      MessageKind::kError);
      RemoveFiles();
      return false;
    }
  }
  if (!pendingFile_.CreateTemporary(VideoRewriter::kPendingMemory)) {
    ui_.ShowMessage("Cannot create a temporary file.", MessageKind::kError);
    RemoveFiles();
    return false;
  }
  return true;
}

void Engine::RemoveFiles() {
  // Only this movie's files carry a path: CreateFiles forgot the last movie's.
  for (OutputFile* file : {&videoFile_, &wavFile_, &ac3File_}) {
    if (!file->Path().empty()) file->Remove();
  }
  pendingFile_.Close();
}

bool Engine::WriteFailed(int index) {
  for (OutputFile* file : {&videoFile_, &wavFile_, &ac3File_, &pendingFile_}) {
    if (!file->Failed()) continue;
    // A half-written movie must not pass for a finished one: its files go.
    std::string name = file == &pendingFile_ ? "the temporary file" : "\"" + file->Name() + "\"";
    ui_.ShowMessage(Format("Movie %02d stopped: could not write %s (is the disk full?). Its files "
                           "were removed.",
                           index + 1, name.c_str()),
                    MessageKind::kError);
    RemoveFiles();
    return true;
  }
  return false;
}

int32_t Engine::StopMovie(int index, uint32_t recordsWritten, const std::string& message) {
  if (!message.empty()) ui_.ShowMessage(message, MessageKind::kError);
  CloseMovie(index, recordsWritten);
  return -1;
}

void Engine::SetOutputFaults(OutputFaults* faults) {
  for (OutputFile* file : {&videoFile_, &wavFile_, &ac3File_, &pendingFile_}) {
    file->SetFaults(faults);
  }
}

uint8_t* Engine::RecordBuffer(uint32_t size) {
  // A record shorter than its header reads as zeros beyond its end, like any record's tail.
  size_t needed = size_t{std::max(size, kRecordHeaderSize)} + kReadPadding;
  if (needed > recordCapacity_) {
    record_.reset();
    recordCapacity_ = 0;
    record_.reset(new (std::nothrow) uint8_t[needed]);
    if (!record_) return nullptr;
    recordCapacity_ = needed;
  }
  std::memset(record_.get() + size, 0, needed - size);
  return record_.get();
}

int32_t Engine::ExtractMovie(int index, uint32_t startSector) {
  outcome_ = MovieOutcome{};
  if (!CreateFiles(index)) return -1;
  drive_->unreadSectors = 0;
  movieStream_.StartMovie(*drive_, startSector, currentEdition.sectorCount);
  FrameIndex frameIndex;
  IndexStatus indexStatus = movieStream_.ReadFrameIndex(frameIndex);
  video_->StartMovie(videoFile_, pendingFile_, currentEdition.isPal, index + 1);
  audio_->StartMovie(wavFile_, currentEdition.hasAc3 ? &ac3File_ : nullptr);
  audio_->WriteWavHeader();
  ui_.SetStatusLine(
      1, Format("Extracting... %02d: %s", index + 1, MovieName(*currentMovieNames, index)));
  if (indexStatus != IndexStatus::kComplete) {
    return StopMovie(
        index, 0,
        Format("Movie %02d stopped: its frame index is damaged (it has no end).", index + 1));
  }
  if (frameIndex.empty()) {
    // Said, not a failure: the movie's files are written as the index says, and the job goes on.
    ui_.ShowMessage(Format("Movie %02d: the disc holds no frames for it.", index + 1),
                    MessageKind::kPlain);
  }
  progress_.movie = index + 1;
  progress_.framesDone = 0;
  progress_.frameTotal = static_cast<uint32_t>(frameIndex.size());
  ui_.ShowProgress(progress_);
  int32_t result = ExtractRecords(index, frameIndex);
  // However the movie ended, nothing reads the drive behind it.
  movieStream_.StopReading();
  if (result < 0) return result;
  return FinishMovie(index, static_cast<uint32_t>(frameIndex.size()));
}

int32_t Engine::ExtractRecords(int index, const FrameIndex& frameIndex) {
  const auto n = static_cast<uint32_t>(frameIndex.size());
  for (uint32_t k = 0; k < n; ++k) {
    ui_.SetStatusLine(2, Format("frames: %u/%u", k + 1, n));
    progress_.framesDone = k + 1;
    ui_.ShowProgress(progress_);
    if (drive_->AbortRequested()) return StopMovie(index, k, {});
    uint32_t size = frameIndex[k];
    if (size > movieStream_.BytesLeftOnDisc()) {
      return StopMovie(index, k,
                       Format("Movie %02d stopped: frame %u (%u bytes) reaches beyond the end "
                              "of the disc.",
                              index + 1, k + 1, size));
    }
    // No real record comes near the limit: a larger one is damaged, whatever the disc holds.
    uint8_t* record = size > kMaxRecordSize ? nullptr : RecordBuffer(size);
    if (!record) {
      return StopMovie(index, k,
                       Format("Movie %02d stopped: frame %u (%u bytes) is too large to hold "
                              "in memory.",
                              index + 1, k + 1, size));
    }
    movieStream_.ReadBytes(record, size);
    const uint8_t* end = record + std::max(size, kRecordHeaderSize);
    video_->bitReader.StartReading(record + kRecordHeaderSize, 0, end);
    PictureFields fields = RecordPictureFields(record);
    if (k == 0) outcome_.readIncomingPrecision = fields.isPredicted;
    if (!fields.isPredicted) outcome_.setPrecision = true;
    video_->SequencePicture(fields, k);
    uint64_t audioStart = uint64_t{kRecordHeaderSize} + Load32(record);
    const uint8_t* chunk = audioStart < size ? record + audioStart : end;
    std::string refusal = audio_->DecodeAudioChunk(chunk, static_cast<size_t>(end - chunk));
    if (!refusal.empty()) {
      // Even in a movie's last record the sound of that chunk is missing from its files.
      movieComplete_ = false;
      outcome_.lostData = true;
      ui_.ShowMessage(refusal, MessageKind::kError);
      drive_->RequestAbort();
    }
    if (WriteFailed(index)) return -1;
  }
  return 0;
}

bool Engine::CloseMovie(int index, uint32_t recordCount) {
  video_->FinishVideo(recordCount);
  audio_->FinishWav();
  const bool noAc3 = currentEdition.hasAc3 && ac3File_.Position() == 0 && !ac3File_.Failed();
  if (noAc3) ac3File_.Remove();
  for (OutputFile* file : {&videoFile_, &wavFile_, &ac3File_}) {
    if (file->IsOpen()) file->Flush();
  }
  if (WriteFailed(index)) return false;
  pendingFile_.Close();
  // The finished files take their final names only now, each replacing what stood there.
  for (OutputFile* file : {&videoFile_, &wavFile_, &ac3File_}) file->Commit();
  if (WriteFailed(index)) return false;
  if (noAc3) {
    // A finished movie without AC-3 leaves no .ac3 of an earlier run beside its files.
    std::error_code ignored;
    std::filesystem::remove(ac3File_.Path(), ignored);
  }
  return true;
}

int32_t Engine::FinishMovie(int index, uint32_t recordCount) {
  if (!CloseMovie(index, recordCount)) return -1;
  if (drive_->unreadSectors > 0) {
    movieComplete_ = false;
    outcome_.lostData = true;
    ui_.ShowMessage(UnreadSectorsMessage(index, *drive_), MessageKind::kError);
  }
  return 0;
}

}  // namespace reelout
