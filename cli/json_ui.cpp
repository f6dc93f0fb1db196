/*
 * Writes a job's events as JSON lines, after passing the job's calls on to an inner user
 * interface. ShowDisc, called before the job, stores the contents, counts the movies and starts
 * the clock; ShowProgress and ShowMovieStart take their figures from these. ShowMovieStart is
 * reached both from progress and from finished files, and started_ keeps it to one event a movie.
 * ShowEnd closes the sequence once the job was joined.
 */
#include "cli/json_ui.h"

#include <algorithm>

#include "cli/json_line.h"
#include "engine/movie_time.h"
#include "engine/utf8_path.h"

namespace reelout::cli {

namespace {

const char* KindName(MessageKind kind) {
  return kind == MessageKind::kError ? "error" : "plain";
}

// An interruption outranks the job's own result, as it does in the exit status. kIncomplete splits
// in two: "damaged" when OnlyDamaged holds, else "incomplete". kNotFinal leaves the switch and
// ends as "refused".
const char* OutcomeName(const JobResult& result, bool interrupted) {
  if (interrupted) return "interrupted";
  switch (result.outcome) {
    case JobOutcome::kComplete:
      return "complete";
    case JobOutcome::kIncomplete:
      return result.OnlyDamaged() ? "damaged" : "incomplete";
    case JobOutcome::kNothingMarked:
      return "nothingMarked";
    case JobOutcome::kNotFinal:
      break;
  }
  return "refused";
}

}  // namespace

void AddDisc(JsonLine& line, const DiscCheck& check) {
  line.Add("ready", check.ready);
  if (check.ready) line.Add("volumeId", check.volumeId);
  // A count of zero is left out, so a script must take sectors, like failure and edition, as a
  // member that may be absent.
  if (check.sectors) line.Add("sectors", check.sectors);
  if (check.failure) line.Add("failure", check.failure);
  if (!check.edition) return;
  const DiscEdition& edition = *check.edition;
  // The null type keeps schema and type out of the nested object. The temporary lives until the
  // whole expression ends, so the references that Add returns stay valid up to Text.
  line.AddJson("edition", JsonLine(nullptr)
                              .Add("sectors", edition.sectorCount)
                              .Add("pal", edition.isPal)
                              .Add("ac3", edition.hasAc3)
                              .Add("frameRate", FrameRate(edition))
                              .Text());
}

void ShowFailureBeforeJob(std::FILE* stream, const std::string& text, bool job, int exitStatus) {
  JsonLine("message").Add("kind", KindName(MessageKind::kError)).Add("text", text).WriteTo(stream);
  // A failed listing gets the message alone. A job gets an end object too, with the same members
  // as ShowEnd writes, so a script can read both alike.
  if (!job) return;
  JsonLine("end")
      .Add("outcome", "notStarted")
      .Add("incomplete", std::vector<int>{})
      .Add("damaged", std::vector<int>{})
      .Add("unreadSectors", 0)
      .Add("exitStatus", exitStatus)
      .WriteTo(stream);
}

JsonUi::JsonUi(std::FILE* stream, JobUi& inner, const MovieNames& names)
    : stream_(stream), inner_(inner), names_(names) {}

void JsonUi::ShowMessage(const std::string& text, MessageKind kind) {
  inner_.ShowMessage(text, kind);
  JsonLine("message").Add("kind", KindName(kind)).Add("text", text).WriteTo(stream_);
}

void JsonUi::SetStatusLine(int line, const std::string& text) {
  inner_.SetStatusLine(line, text);
}

void JsonUi::ShowDisc(const DiscCheck& check, const DiscContents& contents) {
  JsonLine line("disc");
  AddDisc(line, check);
  line.WriteTo(stream_);
  contents_ = contents;
  // Only movies that were read are counted; the sum becomes "count" in each movieStart event.
  movieCount_ = static_cast<int>(std::count_if(contents.movies.begin(), contents.movies.end(),
                                               [](const MovieContents& m) { return m.read; }));
  // The edition is needed for the frame rate: call this only with a check that found one, as
  // Extract does.
  clock_.emplace(FrameRate(*check.edition));
  clock_->Start(SteadySeconds(), contents.Bytes());
}

void JsonUi::ShowProgress(const JobProgress& progress) {
  inner_.ShowProgress(progress);
  const double now = SteadySeconds();
  if (clock_) clock_->Update(progress, now);
  // A negative moviesDone is taken to mean one movie after another; only then can a first or last
  // frame get past the time limit below.
  const bool serial = progress.moviesDone < 0;
  // Done before the time limit, so that a movie's start is told even when this progress record is
  // dropped, and comes before the movie's first progress object.
  if (progress.movie > 0) ShowMovieStart(progress.movie);
  // A movie's first and last records always, the others now and then.
  const bool ends =
      serial && (progress.framesDone <= 1 || progress.framesDone == progress.frameTotal);
  // With a record written at 10.00 s, one at 10.10 s is dropped and one at 10.25 s goes out. The
  // clock was updated above, so its estimate includes the dropped records too.
  if (!ends && now - lastProgress_ < kProgressSeconds) return;
  lastProgress_ = now;
  JsonLine line("progress");
  line.Add("movie", progress.movie)
      .Add("framesDone", progress.framesDone)
      .Add("frameTotal", progress.frameTotal)
      .Add("bytesDone", progress.bytesDone)
      .Add("byteTotal", progress.byteTotal)
      .Add("jobShare", JobShareDone(progress));
  if (clock_) {
    const JobEstimate estimate = clock_->Estimate(now);
    line.Add("elapsed", estimate.elapsed);
    // These three are optional and their members are absent while there is no value; elapsed is
    // there whenever the clock is.
    if (estimate.secondsLeft) line.Add("secondsLeft", *estimate.secondsLeft);
    if (estimate.bytesPerSecond) line.Add("bytesPerSecond", *estimate.bytesPerSecond);
    if (estimate.realTime) line.Add("realTime", *estimate.realTime);
  }
  line.WriteTo(stream_);
}

void JsonUi::ShowMovieStart(int number) {
  // Movie numbers count from 1 and the arrays from 0, so number must lie within 1 to kMovieCount.
  if (started_[number - 1]) return;
  started_[number - 1] = true;
  const MovieContents& movie = contents_.movies[number - 1];
  JsonLine line("movieStart");
  line.Add("movie", number)
      .Add("name", MovieName(names_, number - 1))
      .Add("position", ++startedCount_)
      .Add("count", movieCount_);
  if (movie.read) line.Add("frames", movie.frames).Add("bytes", movie.bytes);
  line.WriteTo(stream_);
}

void JsonUi::ShowFiles(int movie, const std::vector<WrittenFile>& files) {
  inner_.ShowFiles(movie, files);
  // Movies at once: one may have run from start to end between two looks at the progress.
  ShowMovieStart(movie);
  std::string array(1, '[');
  for (const WrittenFile& file : files) {
    if (array.size() > 1) array += ',';
    array += JsonLine(nullptr).Add("path", Utf8Text(file.path)).Add("bytes", file.bytes).Text();
  }
  array += ']';
  JsonLine("movieEnd").Add("movie", movie).AddJson("files", array).WriteTo(stream_);
}

// Writes only the result's text, as a plain message; the outcome a script can test follows in
// ShowEnd, which also knows of an interruption and the exit status.
void JsonUi::ShowResult(const JobResult& result) {
  inner_.ShowResult(result);
  JsonLine("message")
      .Add("kind", KindName(MessageKind::kPlain))
      .Add("text", result.text)
      .WriteTo(stream_);
}

void JsonUi::ShowEnd(const JobResult& result, bool interrupted, int exitStatus) {
  JsonLine("end")
      .Add("outcome", OutcomeName(result, interrupted))
      .Add("incomplete", result.incomplete)
      .Add("damaged", result.damaged)
      .Add("unreadSectors", result.unreadSectors)
      .Add("exitStatus", exitStatus)
      .WriteTo(stream_);
}

}  // namespace reelout::cli
