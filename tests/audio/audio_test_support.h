#pragma once
// Shared by the audio tests: a decoder writing into files of a scratch folder, chunk bytes,
// and running ffmpeg.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/wav_writer.h"
#include "io/output_file.h"
#include "tests/support/temp_dir.h"

namespace reelout::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteAll(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void Put32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk header followed by data.
inline Bytes Chunk(uint32_t wavType, int32_t payloadLength, int32_t ac3End, int32_t ac3Length,
                   const Bytes& data = {}) {
  Bytes chunk;
  Put32(chunk, wavType);
  Put32(chunk, static_cast<uint32_t>(payloadLength));
  Put32(chunk, static_cast<uint32_t>(ac3End));
  Put32(chunk, static_cast<uint32_t>(ac3Length));
  chunk.insert(chunk.end(), data.begin(), data.end());
  return chunk;
}

// A decoder over a WAV file and, for the AC-3 edition, an AC-3 file in a scratch folder.
class DecoderFiles {
 public:
  explicit DecoderFiles(bool hasAc3 = true) {
    wav_.Create(folder_ / "movie.wav");
    if (hasAc3) ac3_.Create(folder_ / "movie.ac3");
    decoder_.StartMovie(wav_, hasAc3 ? &ac3_ : nullptr);
    decoder_.WriteWavHeader();
  }

  AudioDecoder& Decoder() { return decoder_; }

  // Decodes a chunk from a buffer of exactly its size, so that any read beyond it is caught.
  std::string Decode(const Bytes& chunk) {
    Bytes record(chunk);
    return decoder_.DecodeAudioChunk(record.data(), record.size());
  }

  // Finishes the WAV file and returns the files' bytes.
  Bytes Wav() {
    decoder_.FinishWav();
    wav_.Close();
    return ReadAll(folder_ / "movie.wav");
  }
  Bytes WavSamples() {
    Bytes wav = Wav();
    return Bytes(wav.begin() + static_cast<std::ptrdiff_t>(kWavHeaderSize), wav.end());
  }
  Bytes Ac3() {
    ac3_.Close();
    return ReadAll(folder_ / "movie.ac3");
  }
  const TempDir& Folder() const { return folder_; }

 private:
  TempDir folder_;
  OutputFile wav_;
  OutputFile ac3_;
  AudioDecoder decoder_;
};

// Runs a shell command, its output into a file of the folder; returns the exit status and
// the output.
inline int Run(const TempDir& folder, const std::string& command, std::string* output) {
  std::filesystem::path log = folder / "command.log";
  int status = std::system((command + " > \"" + log.string() + "\" 2>&1").c_str());
  if (output) {
    Bytes text = ReadAll(log);
    output->assign(text.begin(), text.end());
  }
  return status;
}

}  // namespace reelout::testing
