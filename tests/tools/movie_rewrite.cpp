/*
 * Runs a whole movie through the caller's rewriter and catches its messages in temporary files.
 * The streams are redirected before the movie starts and set back before the files are read and
 * closed, so the rewriter is not left with a closed stream.
 */
#include "tests/tools/movie_rewrite.h"

#include <cstdio>
#include <vector>

#include "io/output_file.h"
#include "video/bit_reader.h"
#include "video/video_rewriter.h"

namespace reelout::mkdisc {

namespace {

// Closes the file as well; one made by tmpfile disappears with that.
std::string ReadBack(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[1024];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

RewriteOutput RewriteMovie(VideoRewriter& rewriter, const Records& records, bool isPal,
                           const std::filesystem::path& m2v) {
  RewriteOutput output;
  OutputFile video, pending;
  if (!video.Create(m2v) || !pending.CreateTemporary()) return output;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  rewriter.SetDiagnostics(out, err);
  rewriter.StartMovie(video, pending, isPal);
  for (size_t k = 0; k < records.size(); ++k) {
    std::vector<uint8_t> record = records[k];
    // Taken before the resize, so the zero padding lies behind the data without counting as part
    // of it.
    size_t end = record.size();
    record.resize(end + kReadPadding, 0);
    rewriter.bitReader.StartReading(record.data() + 16, 0, record.data() + end);
    rewriter.SequencePicture(RecordPictureFields(record.data()), static_cast<uint32_t>(k));
  }
  rewriter.FinishVideo(static_cast<uint32_t>(records.size()));
  output.written = video.Close();
  rewriter.SetDiagnostics(stdout, stderr);
  output.diagnostics = ReadBack(out);
  output.errors = ReadBack(err);
  return output;
}

}  // namespace reelout::mkdisc
