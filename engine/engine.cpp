#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "audio/audio_decoder.h"
#include "engine/damage_report.h"
#include "engine/disc_check.h"
#include "engine/movie_time.h"
#include "engine/status_text.h"
#include "engine/text_format.h"
#include "engine/utf8_path.h"
#include "mux/movie_muxer.h"
#include "video/bit_reader.h"
#include "video/video_rewriter.h"

namespace reelout {

namespace {

constexpr uint32_t kRecordHeaderSize = 16;
// Real records (a Main Level picture with its sound) stay far below this.
constexpr uint32_t kMaxRecordSize = 8 << 20;

// Builds the little-endian value byte by byte, so neither alignment nor host byte order matters:
// 10 01 00 00 gives 0x110 = 272.
uint32_t Load32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::filesystem::path OutputPath(const std::filesystem::path& directory, const char* name,
                                 const char* extension) {
  return directory / Utf8Path(std::string(name) + extension);
}

// The files of a movie that now stand under their final names, with their sizes.
std::vector<WrittenFile> WrittenFiles(OutputSink& sink, MovieFiles& files, bool parts) {
  std::vector<WrittenFile> written;
  for (OutputFile* file : files.All()) {
    const bool part = file != &files.mkv;
    if (file->Path().empty() || (part && !parts) || (file == &files.ac3 && files.dropAc3)) continue;
    if (std::optional<uint64_t> bytes = sink.FileSize(file->Path())) {
      written.push_back({file->Path(), *bytes});
    }
  }
  return written;
}

// "Done!", "Incomplete: 05, 22." or "No movie is marked.": the job's last message.
std::string OutcomeText(JobOutcome outcome, const std::vector<int>& incomplete) {
  if (outcome == JobOutcome::kNothingMarked) return "No movie is marked.";
  if (incomplete.empty()) return "Done!";
  std::string text = "Incomplete: ";
  for (size_t i = 0; i < incomplete.size(); ++i) {
    text += Format(i == 0 ? "%02d" : ", %02d", incomplete[i]);
  }
  return text + ".";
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
  diagnosticsOut_ = out;
  diagnosticsErr_ = err;
  video_->SetDiagnostics(out, err);
}

void Engine::CopySettingsTo(Engine& worker) const {
  worker.currentMovieNames = currentMovieNames;
  worker.currentEdition = currentEdition;
  worker.outputDirectory_ = outputDirectory_;
  worker.movieStream_.readAhead = movieStream_.readAhead;
  worker.sink_ = sink_;
  worker.fileChoice_ = fileChoice_;
  worker.stop_ = stop_;
}

int32_t Engine::ExtractThread(const MovieSelection* selection) {
  if (!BeginJob(*selection)) return -1;
  EndJob(*selection, ExtractMarked(*selection));
  return 0;
}

bool Engine::BeginJob(const MovieSelection& selection) {
  lastResult_ = JobResult{};
  progress_ = JobProgress{};
  progress_.movieCount = static_cast<int>(std::count(selection.begin(), selection.end(), 1));
  DiscCheck check = CheckDisc(*drive_);
  if (check.failure) {
    lastResult_.text = check.failure;
    ui_.ShowMessage(check.failure, MessageKind::kError);
    ui_.EnableStartButton();
    return false;
  }
  currentEdition = *check.edition;
  return true;
}

void Engine::EndJob(const MovieSelection& selection, const MarkedOutcome& movies) {
  const auto marked = std::count(selection.begin(), selection.end(), 1);
  lastResult_.incomplete = movies.incomplete;
  lastResult_.unreadSectors = movies.unreadSectors;
  lastResult_.damaged = movies.damaged;
  lastResult_.outcome = marked == 0                 ? JobOutcome::kNothingMarked
                        : movies.incomplete.empty() ? JobOutcome::kComplete
                                                    : JobOutcome::kIncomplete;
  lastResult_.text = OutcomeText(lastResult_.outcome, movies.incomplete);
  ui_.EnableStartButton();
  ui_.ShowResult(lastResult_);
}

MarkedOutcome Engine::ExtractMarked(const MovieSelection& selection) {
  MarkedOutcome movies;
  bool stopped = false;
  for (int i = 0; i < kMovieCount; ++i) {
    if (selection[i] != 1) continue;
    ++progress_.position;
    // Once the job is told to stop, the movies after are never begun.
    stopped = stopped || stop_->Requested();
    movieComplete_ = !stopped;
    if (!stopped) stopped = !ExtractMarkedMovie(i, movies);
    if (!movieComplete_) movies.incomplete.push_back(i + 1);
  }
  return movies;
}

bool Engine::ExtractMarkedMovie(int index, MarkedOutcome& movies) {
  if (ExtractMovie(index, currentEdition.startSectors[index]) < 0) {
    movieComplete_ = false;
    return false;
  }
  movies.unreadSectors += outcome_.unreadSectors;
  if (outcome_.DamagedOnly()) movies.damaged.push_back(index + 1);
  return !outcome_.stopsJob;
}

int Engine::ActiveDcPrecisionFlag() const {
  return video_->ActiveDcPrecisionFlag();
}

void Engine::SetActiveDcPrecisionFlag(int flag) {
  video_->SetActiveDcPrecisionFlag(flag);
}

VideoDiagnostics::Tally Engine::TakeDiagnosticsTally() {
  return video_->Diagnostics().TakeTally();
}

void Engine::SetDiagnosticsTally(const VideoDiagnostics::Tally& tally) {
  video_->Diagnostics().SetTally(tally);
}

void Engine::GiveDiagnosticsSummary() {
  video_->Diagnostics().EndMovie();
}

bool Engine::CreateFiles(int index) {
  // A movie whose files were handed over leaves fresh ones for the next.
  if (!files_) files_ = std::make_unique<MovieFiles>();
  const char* name = MovieName(*currentMovieNames, index);
  const char* extensions[] = {".m2v", ".wav", ".ac3"};
  std::array<OutputFile*, 4> files = files_->All();
  for (OutputFile* file : files) {
    file->Reset();
    file->SetSink(*sink_);
  }
  pendingFile_.Reset();
  pendingFile_.SetSink(*sink_);
  files_->dropAc3 = false;
  files_->keepParts = false;
  files_->afterCommit.clear();
  int count = currentEdition.hasAc3 ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    if (!files[i]->CreateStaged(OutputPath(outputDirectory_, name, extensions[i]))) {
      ui_.ShowMessage(Format("Cannot create the file \"%s\".", files[i]->Name().c_str()),
                      MessageKind::kError);
      RemoveFiles(*files_);
      return false;
    }
  }
  if (!pendingFile_.CreateTemporary(VideoRewriter::kPendingMemory)) {
    ui_.ShowMessage("Cannot create a temporary file.", MessageKind::kError);
    RemoveFiles(*files_);
    return false;
  }
  return true;
}

void Engine::RemoveFiles(MovieFiles& files) {
  // Only this movie's files carry a path: CreateFiles forgot the last movie's.
  for (OutputFile* file : files.All()) {
    if (!file->Path().empty()) file->Remove();
  }
  pendingFile_.Close();
}

bool Engine::WriteFailed(int index, MovieFiles& files, OutputFile* pending) {
  std::array<OutputFile*, 5> all = {&files.video, &files.wav, &files.ac3, &files.mkv, pending};
  for (OutputFile* file : all) {
    if (!file || !file->Failed()) continue;
    // A half-written movie must not pass for a finished one: its files go.
    std::string name = file == pending ? "the temporary file" : "\"" + file->Name() + "\"";
    ui_.ShowMessage(Format("Movie %02d stopped: could not write %s (is the disk full?). Its files "
                           "were removed.",
                           index + 1, name.c_str()),
                    MessageKind::kError);
    RemoveFiles(files);
    return true;
  }
  return false;
}

int32_t Engine::StopMovie(int index, uint32_t recordsWritten, const std::string& message) {
  if (!message.empty()) ui_.ShowMessage(message, MessageKind::kError);
  // The movie is closed like a finished one, so the records before the stop stay usable: a stop at
  // k = 100 leaves files of 100 records. The result is -1 whether or not the closing succeeds.
  CloseMovie(index, recordsWritten);
  return -1;
}

uint8_t* Engine::RecordBuffer(uint32_t size) {
  // A record shorter than its header reads as zeros beyond its end, like any record's tail.
  size_t needed = size_t{std::max(size, kRecordHeaderSize)} + kReadPadding;
  // The buffer only grows, and the returned pointer holds until a later call needs more room.
  if (needed > recordCapacity_) {
    // The old block goes before the new one is requested, so the two are not held together. With
    // the capacity at 0, a failed allocation leaves a state from which the next call simply tries
    // again.
    record_.reset();
    recordCapacity_ = 0;
    record_.reset(new (std::nothrow) uint8_t[needed]);
    if (!record_) return nullptr;
    recordCapacity_ = needed;
  }
  // The reused buffer may still hold bytes of an earlier, longer record. For a size of 10, bytes
  // 10 to 15 of the header and the padding behind it become zero.
  std::memset(record_.get() + size, 0, needed - size);
  return record_.get();
}

int32_t Engine::ExtractMovie(int index, uint32_t startSector) {
  outcome_ = MovieOutcome{};
  if (!CreateFiles(index)) return -1;
  outcome_.started = true;
  stopMovie_ = false;
  drive_->unreadSectors = 0;
  movieStream_.StartMovie(*drive_, startSector, currentEdition.sectorCount, stop_);
  FrameIndex frameIndex;
  IndexStatus indexStatus = movieStream_.ReadFrameIndex(frameIndex);
  video_->StartMovie(files_->video, pendingFile_, currentEdition.isPal, index + 1);
  audio_->StartMovie(files_->wav, currentEdition.hasAc3 ? &files_->ac3 : nullptr);
  audio_->WriteWavHeader();
  ui_.SetStatusLine(1, ExtractingText(index, *currentMovieNames));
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
  progress_.bytesDone = 0;
  progress_.byteTotal = 0;
  for (uint32_t size : frameIndex) progress_.byteTotal += size;
  ui_.ShowProgress(progress_);
  const RecordLayout layout{&frameIndex, movieStream_.currentSector};
  int32_t result = ExtractRecords(index, frameIndex);
  // However the movie ended, nothing reads the drive behind it.
  movieStream_.StopReading();
  if (result < 0) return result;
  return FinishMovie(index, layout);
}

int32_t Engine::ExtractRecords(int index, const FrameIndex& frameIndex) {
  const auto n = static_cast<uint32_t>(frameIndex.size());
  for (uint32_t k = 0; k < n; ++k) {
    ui_.SetStatusLine(2, FramesText(k + 1, n));
    progress_.framesDone = k + 1;
    progress_.bytesDone += frameIndex[k];
    ui_.ShowProgress(progress_);
    if (stopMovie_ || stop_->Requested()) return StopMovie(index, k, {});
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
      outcome_.lostOther = true;
      outcome_.stopsJob = true;
      ui_.ShowMessage(refusal, MessageKind::kError);
      // Only this movie's: a worker running a movie ahead of the serial order must not stop
      // the movies before it. The job stops after it (stopsJob), at its turn.
      stopMovie_ = true;
    }
    if (WriteFailed(index)) return -1;
  }
  return 0;
}

bool Engine::CloseMovie(int index, uint32_t recordCount) {
  video_->FinishVideo(recordCount);
  audio_->FinishWav();
  MovieFiles& files = *files_;
  files.dropAc3 = currentEdition.hasAc3 && files.ac3.Position() == 0 && !files.ac3.Failed();
  if (files.dropAc3) files.ac3.Remove();
  for (OutputFile* file : files.All()) {
    if (file->IsOpen()) file->Flush();
  }
  pendingFile_.Close();
  if (WriteFailed(index)) return false;
  // A movie without a picture makes no Matroska file: nothing there would play.
  if (WritesMatroska(fileChoice_) && recordCount > 0 && !WriteMatroska(index, files)) {
    return false;
  }
  if (!deferCommit_) return CommitFiles(index, files);
  // Closed now, renamed at the movie's turn; a failed close is reported then, as a rename
  // would be.
  for (OutputFile* file : files.All()) file->Close();
  finished_ = std::move(files_);
  return true;
}

bool Engine::WriteMatroska(int index, MovieFiles& files) {
  const char* name = MovieName(*currentMovieNames, index);
  std::string error;
  if (!files.mkv.CreateStaged(OutputPath(outputDirectory_, name, ".mkv"))) {
    ui_.ShowMessage(Format("Cannot create the file \"%s\".", files.mkv.Name().c_str()),
                    MessageKind::kError);
    RemoveFiles(files);
    return false;
  }
  const MuxInput input{files.video.StagingPath(), files.wav.StagingPath(),
                       files.ac3.IsOpen() ? files.ac3.StagingPath() : std::filesystem::path(), name,
                       currentEdition.isPal};
  const bool muxed = MuxMovie(input, files.mkv, &error);
  files.mkv.Flush();
  if (WriteFailed(index, files, nullptr)) return false;
  if (!muxed) {
    // Nothing of the movie is lost: its other files stay, whatever was asked for.
    movieComplete_ = false;
    outcome_.lostData = true;
    outcome_.lostOther = true;
    files.mkv.Reset();
    files.keepParts = true;
    ui_.ShowMessage(Format("Movie %02d: no Matroska file could be made of it (%s); its .m2v and "
                           ".wav files are kept.",
                           index + 1, error.c_str()),
                    MessageKind::kError);
  }
  return true;
}

bool Engine::CommitFiles(int index, MovieFiles& files) {
  // The finished files take their final names only now, each replacing what stood there; the
  // parts of a Matroska file alone go once it has its name.
  const bool parts = WritesParts(fileChoice_) || files.keepParts;
  files.mkv.Commit();
  if (parts) {
    for (OutputFile* file : {&files.video, &files.wav, &files.ac3}) file->Commit();
  }
  if (WriteFailed(index, files, nullptr)) return false;
  if (!parts) {
    for (OutputFile* file : {&files.video, &files.wav, &files.ac3}) file->Reset();
  }
  if (files.dropAc3 && parts) {
    // A finished movie without AC-3 leaves no .ac3 of an earlier run beside its files.
    sink_->Remove(files.ac3.Path());
  }
  if (!files.afterCommit.empty()) ui_.ShowMessage(files.afterCommit, MessageKind::kError);
  ui_.ShowFiles(index + 1, WrittenFiles(*sink_, files, parts));
  return true;
}

int32_t Engine::FinishMovie(int index, const RecordLayout& layout) {
  if (drive_->unreadSectors > 0) {
    movieComplete_ = false;
    outcome_.lostData = true;
    files_->afterCommit = UnreadSectorsMessage(index, *drive_, layout, FrameRate(currentEdition));
  }
  if (!CloseMovie(index, static_cast<uint32_t>(layout.index->size()))) return -1;
  outcome_.unreadSectors = drive_->unreadSectors;
  return 0;
}

}  // namespace reelout
