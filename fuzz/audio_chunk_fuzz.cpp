// One audio chunk, in a buffer of exactly its size: it is decoded into a WAV file (and an AC-3
// file when the first input byte says so), and the finished WAV must say what it holds.

#include <cstring>
#include <memory>

#include "audio/audio_decoder.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/output_bytes.h"
#include "fuzz/wav_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  fuzz::FuzzInput input(data, size);
  bool hasAc3 = input.Byte() & 1;
  std::span<const uint8_t> bytes = input.Rest();
  // Nothing around the chunk may be read, not even padding.
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[bytes.size()]);
  if (!bytes.empty()) std::memcpy(chunk.get(), bytes.data(), bytes.size());
  AudioDecoder decoder;
  OutputFile wavFile, ac3File;
  wavFile.CreateTemporary(fuzz::kInMemory);
  if (hasAc3) ac3File.CreateTemporary(fuzz::kInMemory);
  decoder.StartMovie(wavFile, hasAc3 ? &ac3File : nullptr);
  decoder.WriteWavHeader();
  decoder.DecodeAudioChunk(chunk.get(), bytes.size());
  decoder.FinishWav();
  std::string error = fuzz::CheckWavFile(fuzz::OutputBytes(wavFile), decoder.wavDataBytes);
  if (!error.empty()) fuzz::Fail("%s", error.c_str());
  return 0;
}
