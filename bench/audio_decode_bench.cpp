// Decoding a movie's audio chunks of each kind into the WAV file, in bytes of output per
// second, and the unpackers and the delta decoder on their own.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/delta_pcm.h"
#include "audio/unpack.h"
#include "io/output_file.h"
#include "tools/mkdisc/audio/audio_planner.h"
#include "tools/mkdisc/audio/delta_encoder.h"
#include "tools/mkdisc/audio/lz_packer.h"
#include "tools/mkdisc/audio/sound_source.h"

namespace reelout {
namespace {

constexpr size_t kMovieBlocks = 1500;  // 8 s of sound

// Tone with noise on it, within +-8000 so that every kind can carry it.
const mkdisc::StereoSamples& MovieSound() {
  static const mkdisc::StereoSamples sound = [] {
    mkdisc::StereoSamples tone = mkdisc::GenerateTone(256 * kMovieBlocks, 440, 660, 6000);
    mkdisc::StereoSamples noise = mkdisc::GenerateNoise(256 * kMovieBlocks, 2000, 5);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(tone[i] + noise[i]);
    return tone;
  }();
  return sound;
}

std::vector<std::vector<uint8_t>> MovieChunks(uint32_t wavType, size_t blocksPerChunk) {
  mkdisc::AudioPlan plan{MovieSound(), kMovieBlocks, {wavType}, blocksPerChunk, {}, false};
  return mkdisc::PlanAudioChunks(plan);
}

void DecodeMovie(benchmark::State& state, uint32_t wavType, size_t blocksPerChunk) {
  auto chunks = MovieChunks(wavType, blocksPerChunk);
  if (chunks.empty()) {
    state.SkipWithError("the movie's chunks could not be made");
    return;
  }
  OutputFile wav;
  wav.CreateTemporary();
  AudioDecoder decoder;
  decoder.StartMovie(wav, nullptr);
  uint64_t bytes = 0;
  for (auto _ : state) {
    wav.Rewind();
    decoder.WriteWavHeader();
    for (const auto& chunk : chunks) decoder.DecodeAudioChunk(chunk.data(), chunk.size());
    decoder.FinishWav();
    bytes += decoder.wavDataBytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_MovieDelta(benchmark::State& state) {
  DecodeMovie(state, 64, 60);
}
void BM_MoviePackedType1(benchmark::State& state) {
  DecodeMovie(state, 80, 60);
}
void BM_MoviePackedType2(benchmark::State& state) {
  DecodeMovie(state, 81, 60);
}
void BM_MovieFixedPcm(benchmark::State& state) {
  DecodeMovie(state, 25600, 25);
}
void BM_MovieSizedPcm(benchmark::State& state) {
  DecodeMovie(state, 30720, 60);
}
BENCHMARK(BM_MovieDelta);
BENCHMARK(BM_MoviePackedType1);
BENCHMARK(BM_MoviePackedType2);
BENCHMARK(BM_MovieFixedPcm);
BENCHMARK(BM_MovieSizedPcm);

// Loud sound gives nearly only two-byte tokens; quiet sound mixes both kinds at random.
std::vector<uint8_t> DeltaStream(bool quiet) {
  std::vector<int16_t> blocks = mkdisc::ToBlockOrder(MovieSound());
  blocks.resize(kMaxChunkSamples);
  if (quiet) {
    mkdisc::StereoSamples noise = mkdisc::GenerateNoise(kMaxChunkSamples / 2, 60, 9);
    for (size_t i = 0; i < blocks.size(); ++i)
      blocks[i] = static_cast<int16_t>(blocks[i] / 64 + noise[i]);
  }
  std::vector<uint8_t> stream;
  mkdisc::EncodeDeltaStream(blocks, stream);
  return stream;
}

// Bytes are samples decoded, two per sample. Argument 0: loud sound; 1: quiet sound.
void BM_DeltaDecoder(benchmark::State& state) {
  std::vector<uint8_t> stream = DeltaStream(state.range(0) == 1);
  std::vector<int16_t> samples(kMaxChunkSamples);
  for (auto _ : state) {
    size_t n = DecodeDeltaSamples(stream.data(), stream.size(), samples.data(), samples.size());
    benchmark::DoNotOptimize(samples.data());
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kMaxChunkSamples));
}
BENCHMARK(BM_DeltaDecoder)->Arg(0)->Arg(1);

// Bytes are unpacked bytes. Argument 0: a delta-coded sound stream; 1: silence (long fills).
void Unpacker(benchmark::State& state, const BackReferenceSplit& split) {
  std::vector<uint8_t> data =
      state.range(0) == 0 ? DeltaStream(false) : std::vector<uint8_t>(61440, 0x80);
  std::vector<uint8_t> packed = mkdisc::PackStream(split, data);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    size_t n = Unpack(split, packed.data(), packed.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
void BM_UnpackType1(benchmark::State& state) {
  Unpacker(state, kCompressionType1);
}
void BM_UnpackType2(benchmark::State& state) {
  Unpacker(state, kCompressionType2);
}
BENCHMARK(BM_UnpackType1)->Arg(0)->Arg(1);
BENCHMARK(BM_UnpackType2)->Arg(0)->Arg(1);

}  // namespace
}  // namespace reelout

BENCHMARK_MAIN();
