// The video rewriter alone, on a realistic movie of 40 by 28 macroblocks made by the mastering
// tool's picture encoder: frame records in, MPEG-2 video elementary stream out.
//
// REELOUT_BENCH_M2V=path also writes the rewritten movie to path, for a decoder to compare.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "io/output_file.h"
#include "tools/mkdisc/video/movie_encoder.h"
#include "tools/mkdisc/video/source_pictures.h"
#include "video/bit_reader.h"
#include "video/video_rewriter.h"

namespace reelout {
namespace {

struct Picture {
  PictureFields fields;
  std::vector<uint8_t> data;  // picture data and the reader's zero padding
  size_t size;                // picture data alone
};

// 48 pictures, an intra picture every 12, played six times over: 288 records, long enough
// that a decoder's start-up hardly counts. Each predicted picture still follows the intra
// picture it was coded against.
std::vector<Picture> MakeMovie() {
  mkdisc::PatternSettings pattern;  // moving objects, 40 by 28 macroblocks
  mkdisc::MovieSettings settings;
  settings.kinds = "IPPPPPPPPPPP";
  settings.motionPerFrame = {pattern.motionX, pattern.motionY};
  std::vector<Picture> pictures;
  for (const auto& [fields, data] :
       mkdisc::EncodeMovie(mkdisc::MakePatternMovie(pattern, 48), settings)) {
    Picture p;
    p.fields.isPredicted = fields.isPredicted;
    p.fields.intraQuant = static_cast<int8_t>(fields.intraQuant);
    p.fields.predQuant = static_cast<int8_t>(fields.predQuant);
    p.fields.widthMb = static_cast<int8_t>(fields.widthMb);
    p.fields.heightMb = static_cast<int8_t>(fields.heightMb);
    p.fields.dcPrecisionFlag = fields.dcPrecisionFlag != 0;
    p.size = data.size();
    p.data = data;
    p.data.resize(data.size() + kReadPadding);
    pictures.push_back(std::move(p));
  }
  std::vector<Picture> movie;
  for (int pass = 0; pass < 6; ++pass) movie.insert(movie.end(), pictures.begin(), pictures.end());
  return movie;
}

const std::vector<Picture>& Movie() {
  static const std::vector<Picture> movie = MakeMovie();
  return movie;
}

void Rewrite(VideoRewriter& rewriter, OutputFile& video, OutputFile& pending) {
  rewriter.StartMovie(video, pending, false);
  uint32_t k = 0;
  for (const Picture& p : Movie()) {
    rewriter.bitReader.StartReading(p.data.data(), 0, p.data.data() + p.size);
    rewriter.SequencePicture(p.fields, k++);
  }
  rewriter.FinishVideo(k);
}

// The encoder puts the stuffing value 35 into some macroblocks, as the game does; its notices
// are not what is measured.
std::FILE* Discard() {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  return sink;
}

void BM_RewriteMovie(benchmark::State& state) {
  VideoRewriter rewriter;
  rewriter.SetDiagnostics(Discard(), stderr);
  size_t bytes = 0;
  for (const Picture& p : Movie()) bytes += p.size;
  for (auto _ : state) {
    OutputFile video, pending;
    video.CreateTemporary();
    pending.CreateTemporary();
    Rewrite(rewriter, video, pending);
    video.Flush();
    benchmark::DoNotOptimize(video.Position());
  }
  auto pictures = static_cast<double>(Movie().size());
  state.counters["pictures/s"] =
      benchmark::Counter(pictures, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["picture MB/s"] = benchmark::Counter(
      static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RewriteMovie)->Unit(benchmark::kMillisecond);

// Writes the movie once where the script asks, before the benchmarks run.
void WriteMovieFile() {
  const char* path = std::getenv("REELOUT_BENCH_M2V");
  if (!path || !*path) return;
  VideoRewriter rewriter;
  rewriter.SetDiagnostics(Discard(), stderr);
  OutputFile video, pending;
  video.Create(path);
  pending.CreateTemporary();
  Rewrite(rewriter, video, pending);
  video.Close();
}

}  // namespace
}  // namespace reelout

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  reelout::WriteMovieFile();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
