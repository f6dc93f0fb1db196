// The video rewriter alone, on two realistic movies of 40 by 28 macroblocks made by the
// mastering tool's picture encoder: frame records in, MPEG-2 video elementary stream out.
//   light: an intra picture every 12, motion found from a hint (about 15 KB a picture);
//   disc:  what mkdisc masters by default, an intra picture every 4 (about 42 KB a picture).
//
// REELOUT_BENCH_M2V=dir also writes the rewritten movies to dir/light.m2v and dir/disc.m2v, for
// a decoder to compare.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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

enum class MovieKind { kLight, kDisc };

std::vector<Picture> Encode(const std::vector<mkdisc::YuvPicture>& source,
                            const mkdisc::MovieSettings& settings) {
  std::vector<Picture> pictures;
  for (const auto& [fields, data] : mkdisc::EncodeMovie(source, settings)) {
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
  return pictures;
}

// Light: 48 pictures, an intra picture every 12, played six times over. Disc: mkdisc's
// default movie of 60 pictures (intra, then three predicted; no motion hint, no stuffing),
// played five times over. About 300 records each, long enough that a decoder's start-up hardly
// counts; each predicted picture still follows the intra picture it was coded against.
std::vector<Picture> MakeMovie(MovieKind kind) {
  mkdisc::PatternSettings pattern;  // moving objects, 40 by 28 macroblocks
  mkdisc::MovieSettings settings;
  int frames = 60;
  int passes = 5;
  if (kind == MovieKind::kLight) {
    settings.kinds = "IPPPPPPPPPPP";
    settings.motionPerFrame = {pattern.motionX, pattern.motionY};
    frames = 48;
    passes = 6;
  } else {
    settings.knobs.stuffingPeriod = 0;
  }
  std::vector<Picture> pictures = Encode(mkdisc::MakePatternMovie(pattern, frames), settings);
  std::vector<Picture> movie;
  for (int pass = 0; pass < passes; ++pass) {
    movie.insert(movie.end(), pictures.begin(), pictures.end());
  }
  return movie;
}

const std::vector<Picture>& Movie(MovieKind kind) {
  static const std::vector<Picture> light = MakeMovie(MovieKind::kLight);
  static const std::vector<Picture> disc = MakeMovie(MovieKind::kDisc);
  return kind == MovieKind::kLight ? light : disc;
}

void Rewrite(VideoRewriter& rewriter, MovieKind kind, OutputFile& video, OutputFile& pending) {
  rewriter.StartMovie(video, pending, false);
  uint32_t k = 0;
  for (const Picture& p : Movie(kind)) {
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

void BM_RewriteMovie(benchmark::State& state, MovieKind kind) {
  VideoRewriter rewriter;
  rewriter.SetDiagnostics(Discard(), stderr);
  size_t bytes = 0;
  for (const Picture& p : Movie(kind)) bytes += p.size;
  for (auto _ : state) {
    OutputFile video, pending;
    video.CreateTemporary();
    pending.CreateTemporary(VideoRewriter::kPendingMemory);
    Rewrite(rewriter, kind, video, pending);
    video.Flush();
    benchmark::DoNotOptimize(video.Position());
  }
  auto pictures = static_cast<double>(Movie(kind).size());
  state.counters["pictures/s"] =
      benchmark::Counter(pictures, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["picture MB/s"] = benchmark::Counter(
      static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_RewriteMovie, light, MovieKind::kLight)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RewriteMovie, disc, MovieKind::kDisc)->Unit(benchmark::kMillisecond);

// Writes the movies once where the script asks, before the benchmarks run.
void WriteMovieFiles() {
  const char* dir = std::getenv("REELOUT_BENCH_M2V");
  if (!dir || !*dir) return;
  const std::pair<MovieKind, const char*> movies[] = {{MovieKind::kLight, "light"},
                                                      {MovieKind::kDisc, "disc"}};
  for (const auto& [kind, name] : movies) {
    VideoRewriter rewriter;
    rewriter.SetDiagnostics(Discard(), stderr);
    OutputFile video, pending;
    video.Create(std::string(dir) + "/" + name + ".m2v");
    pending.CreateTemporary(VideoRewriter::kPendingMemory);
    Rewrite(rewriter, kind, video, pending);
    video.Close();
  }
}

}  // namespace
}  // namespace reelout

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  reelout::WriteMovieFiles();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
