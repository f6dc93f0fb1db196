#pragma once
// Turns the audio chunks of a movie into its WAV file and, in the edition that has one, its
// AC-3 file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/delta_pcm.h"
#include "audio/unpack.h"
#include "io/output_file.h"

namespace reelout {

struct ChunkHeader;
struct ChunkKind;

class AudioDecoder {
 public:
  AudioDecoder();

  // The movie's files, opened by the engine; ac3File is null when the edition has no AC-3.
  void StartMovie(OutputFile& wavFile, OutputFile* ac3File);
  // wavDataBytes := 0, 44-byte header with zero sizes.
  void WriteWavHeader();
  // chunk points at the chunk's first byte inside the record buffer; available is the number
  // of bytes from there to the end of the record. Returns the empty string when the chunk was
  // handled, else the exact message text for a refused chunk.
  //
  // Nothing is read outside [chunk, chunk + available). A damaged chunk writes what lies
  // inside the record and drops the rest:
  // - a header that does not fit in available: the chunk carries nothing;
  // - a sound stream or PCM run that reaches past the record: the part inside it is decoded;
  //   a negative length counts as 0;
  // - an AC-3 part that runs past the record is cut at its end; one that begins outside the
  //   record or has a negative length is dropped;
  // - a packed kind whose compression type byte lies outside the record carries nothing.
  std::string DecodeAudioChunk(const uint8_t* chunk, size_t available);
  // Sizes into the header, by seeking.
  void FinishWav();

  // The steps of DecodeAudioChunk, open for tests and benchmarks.
  //
  // A stream cut off inside its last token ends with the token before it; samples beyond
  // kMaxChunkSamples are dropped.
  void DecodeDeltaPcm(const uint8_t* stream, size_t length);
  // packed[0, packedLength) is all the input there is. Only the bytes the stream really
  // produces, up to payloadLength, are decoded: a stream that would produce more is cut there,
  // one that ends early gives what it produced.
  void UnpackType1(const uint8_t* packed, size_t packedLength, int32_t payloadLength);
  void UnpackType2(const uint8_t* packed, size_t packedLength, int32_t payloadLength);
  void WriteStereoPcm(const int16_t* samples, size_t count);
  void WriteAc3(const uint8_t* bytes, size_t length);

  uint32_t wavDataBytes = 0;

 private:
  void UnpackAndDecode(const BackReferenceSplit& split, const uint8_t* packed, size_t packedLength,
                       int32_t payloadLength);
  std::string DecodeSound(const ChunkKind& kind, const ChunkHeader& header, const uint8_t* data,
                          size_t dataLength);
  void WriteAc3Part(const ChunkKind& kind, const ChunkHeader& header, const uint8_t* data,
                    size_t dataLength);
  void WriteStoredPcm(const uint8_t* bytes, size_t count);

  OutputFile* wavFile_ = nullptr;
  OutputFile* ac3File_ = nullptr;
  // A chunk's samples, decoded in one go before they are written as pairs.
  std::array<int16_t, kMaxChunkSamples> samples_;
  // The unpacked delta stream of a packed chunk. Sized once: no stream that fits in it can
  // give more samples than samples_ holds, so a larger payloadLength adds nothing but bytes
  // that would be dropped anyway. Left uninitialised: the unpacking reads only what it wrote.
  std::unique_ptr<uint8_t[]> unpacked_;
};

}  // namespace reelout
