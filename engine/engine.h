#pragma once
// The extraction engine: one object owns everything a job needs, and a front end reuses it for
// every job it runs, so what carries from movie to movie and job to job carries on as in one
// process.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drive/disc_drive.h"
#include "engine/catalogue.h"
#include "engine/damage_report.h"
#include "engine/job_request.h"
#include "engine/job_ui.h"
#include "engine/movie_selection.h"
#include "engine/movie_stream.h"
#include "engine/stop_flag.h"
#include "io/file_system_sink.h"
#include "io/output_file.h"
#include "io/output_sink.h"
#include "video/diagnostics.h"

namespace reelout {

class VideoRewriter;
class AudioDecoder;

// What one ExtractMovie call left behind, for a pool that runs movies on engines of its own and
// must give each the DC precision the serial order would have carried into it.
struct MovieOutcome {
  bool readIncomingPrecision = false;  // its first record was predicted: the incoming value counts
  bool setPrecision = false;           // an intra record opened a sequence: it set its own value
  bool lostData = false;               // a refused audio chunk or unread sectors
  bool started = false;                // its files were made and the rewriter started it
  bool stopsJob = false;               // a refused audio chunk: the movies after are not begun
  bool lostOther = false;              // lost more than sectors: refused audio, no Matroska file
  uint64_t unreadSectors = 0;          // written to its end: the sectors it could not read

  // Written to its end, and nothing lost but the sectors it could not read.
  bool DamagedOnly() const { return unreadSectors > 0 && !lostOther; }
};

// What the marked movies of a job came to, serial or parallel alike.
struct MarkedOutcome {
  std::vector<int> incomplete;  // the numbers of those not written to their end, every sector read
  uint64_t unreadSectors = 0;   // over the movies written to their end
  std::vector<int> damaged;     // those of incomplete whose only loss was unread sectors
};

// A movie's output files. Written under temporary names; a movie run out of serial order keeps
// them there until its turn, so that no final name is replaced by a movie the serial order
// would not have reached.
struct MovieFiles {
  OutputFile video;
  OutputFile wav;
  OutputFile ac3;
  OutputFile mkv;  // made from the other three once they are finished, when asked for
  // Finished without AC-3: an .ac3 of an earlier run under the final name goes with the commit.
  bool dropAc3 = false;
  // No Matroska file could be made of the movie: its other files stay in every case.
  bool keepParts = false;
  // Said once the files have their final names: the sectors that could not be read.
  std::string afterCommit;

  std::array<OutputFile*, 4> All() { return {&video, &wav, &ac3, &mkv}; }
};

class Engine {
 public:
  Engine(CDiscDrive& drive, JobUi& ui);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The job in one: BeginJob, ExtractMarked, EndJob. 0 when the movies were walked, -1 when a
  // check failed.
  int32_t ExtractThread(const MovieSelection* selection);
  // The job's steps, for a job that runs its movies elsewhere between them. BeginJob checks
  // the disc and sets currentEdition; false, the refusal reported and the job ended, when it
  // fails. EndJob makes the job's result from what its movies came to and reports it.
  bool BeginJob(const MovieSelection& selection);
  MarkedOutcome ExtractMarked(const MovieSelection& selection);
  void EndJob(const MovieSelection& selection, const MarkedOutcome& movies);
  // 0 when the movie was written to its end, -1 when it stopped early.
  int32_t ExtractMovie(int index, uint32_t startSector);

  // Settings a front end may change between jobs.
  void SetDrive(CDiscDrive& drive) { drive_ = &drive; }
  // Whether a reader thread fetches a movie's blocks while it is rewritten; by default a drive
  // has one and an image file does not.
  void SetReadAhead(bool on) { movieStream_.readAhead = on; }
  CDiscDrive& Drive() { return *drive_; }
  void SetOutputDirectory(std::filesystem::path directory) {
    outputDirectory_ = std::move(directory);
  }
  const std::filesystem::path& OutputDirectory() const { return outputDirectory_; }
  void SetMovieNames(const MovieNames& names) { currentMovieNames = &names; }
  // Which files a movie is written to (the .m2v, .wav and .ac3 by default).
  void SetFileChoice(FileChoice files) { fileChoice_ = files; }
  // Where the video rewriter's diagnostics go (standard output and standard error by default).
  void SetDiagnostics(std::FILE* out, std::FILE* err);
  std::FILE* DiagnosticsOut() const { return diagnosticsOut_; }
  std::FILE* DiagnosticsErr() const { return diagnosticsErr_; }
  // The job's stop, which the engine reads at every record; null: the engine's own.
  void SetStopFlag(StopFlag* stop) { stop_ = stop ? stop : &ownStop_; }
  StopFlag& Stop() { return *stop_; }
  // Gives worker the settings of this engine that shape a movie: names, output folder,
  // read-ahead, output sink, the job's stop and the disc's edition. The
  // diagnostics streams stay the worker's own.
  void CopySettingsTo(Engine& worker) const;

  // Hooks for the parallel pool.
  const MovieOutcome& LastMovieOutcome() const { return outcome_; }
  // The place in the job that the progress of the next movie extracted shows.
  void SetJobPosition(int position) { progress_.position = position; }
  int ActiveDcPrecisionFlag() const;
  void SetActiveDcPrecisionFlag(int flag);
  // When on, a movie leaves its finished files under their temporary names for
  // TakeFinishedFiles instead of renaming them, and says nothing that follows the renames.
  void SetDeferredCommit(bool on) { deferCommit_ = on; }
  // The files of the last movie while commits are deferred; null when it left none.
  std::unique_ptr<MovieFiles> TakeFinishedFiles() { return std::move(finished_); }
  // A movie stopped by a failed write leaves the summary of its repeated diagnostics to the
  // next movie this engine starts: a pool takes it from a worker's engine and passes it on.
  VideoDiagnostics::Tally TakeDiagnosticsTally();
  void SetDiagnosticsTally(const VideoDiagnostics::Tally& tally);
  // Gives that summary now, where the next movie's start would.
  void GiveDiagnosticsSummary();
  // Gives a movie's finished files their final names, each replacing what stood there, and says
  // what follows; false, the failure reported and the movie's files removed, when one failed.
  bool CommitFiles(int index, MovieFiles& files);

  // Whether the last job wrote every marked movie to its end, with every sector read.
  bool LastJobComplete() const { return lastResult_.Complete(); }
  // How the last job ended.
  const JobResult& LastJobResult() const { return lastResult_; }
  // Where the movies' files are written, their failures injected as the sink says (null: the
  // file system). Workers of a parallel job write into the same sink.
  void SetOutputSink(OutputSink* sink) { sink_ = sink ? sink : &SystemOutputSink(); }

  const MovieNames* currentMovieNames;
  DiscEdition currentEdition;

 private:
  bool CreateFiles(int index);
  void RemoveFiles(MovieFiles& files);
  // Reports the first failed file of the movie (pending: its temporary file of predicted
  // pictures, if still in use), removes its files; true when one failed.
  bool WriteFailed(int index, MovieFiles& files, OutputFile* pending);
  bool WriteFailed(int index) { return WriteFailed(index, *files_, &pendingFile_); }
  // Shows message (if any) and finishes the movie after its first recordsWritten records.
  int32_t StopMovie(int index, uint32_t recordsWritten, const std::string& message);
  // Ends the files after recordCount records and gives them their final names (or leaves them
  // for TakeFinishedFiles); false when a write failed (then reported, and the movie's files
  // removed).
  bool CloseMovie(int index, uint32_t recordCount);
  // NAME.mkv from the movie's finished files; false when a write failed (then reported, and
  // the movie's files removed). A movie whose files cannot be muxed keeps them, and says so.
  bool WriteMatroska(int index, MovieFiles& files);
  // Extracts one marked movie; false when the job stops with it.
  bool ExtractMarkedMovie(int index, MarkedOutcome& movies);
  int32_t ExtractRecords(int index, const FrameIndex& frameIndex);
  int32_t FinishMovie(int index, const RecordLayout& layout);
  uint8_t* RecordBuffer(uint32_t size);

  CDiscDrive* drive_;
  JobUi& ui_;
  std::filesystem::path outputDirectory_;
  MovieStream movieStream_;
  std::unique_ptr<VideoRewriter> video_;
  std::unique_ptr<AudioDecoder> audio_;
  std::unique_ptr<MovieFiles> files_;
  std::unique_ptr<MovieFiles> finished_;
  bool deferCommit_ = false;
  OutputSink* sink_ = &SystemOutputSink();
  FileChoice fileChoice_ = FileChoice::kParts;
  OutputFile pendingFile_;
  std::unique_ptr<uint8_t[]> record_;
  size_t recordCapacity_ = 0;
  JobResult lastResult_;
  StopFlag ownStop_;
  StopFlag* stop_ = &ownStop_;
  // A refused audio chunk stops its movie at the next record, whatever the job's stop says.
  bool stopMovie_ = false;
  std::FILE* diagnosticsOut_ = stdout;
  std::FILE* diagnosticsErr_ = stderr;
  // Whether the movie being extracted is written to its end with every sector read.
  bool movieComplete_ = true;
  MovieOutcome outcome_;
  // Where the job stands; a movie extracted on its own is the first of one.
  JobProgress progress_{.position = 1, .movieCount = 1};
};

}  // namespace reelout
