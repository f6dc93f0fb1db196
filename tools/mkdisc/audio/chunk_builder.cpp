/*
 * Assembles one audio chunk as a header followed by its data. BuildAudioChunk looks up the kind,
 * and BuildData lays out the sound first and the AC-3 part behind it and sets the header's
 * lengths, so the header can be serialized only once the data is complete. The caller's chunk is
 * replaced only on success.
 */
#include "tools/mkdisc/audio/chunk_builder.h"

#include "audio/ac3_writer.h"
#include "audio/audio_chunk.h"
#include "audio/delta_pcm.h"
#include "audio/unpack.h"
#include "audio/wav_writer.h"
#include "tools/mkdisc/audio/delta_encoder.h"
#include "tools/mkdisc/audio/lz_packer.h"

namespace reelout::mkdisc {

namespace {

// Low byte first, whatever the host's byte order: -2 becomes FE FF.
void AppendStoredSamples(std::span<const int16_t> samples, std::vector<uint8_t>& out) {
  for (int16_t sample : samples) {
    auto value = static_cast<uint16_t>(sample);
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
  }
}

void AppendExchanged(std::span<const uint8_t> part, std::vector<uint8_t>& out) {
  size_t at = out.size();
  out.resize(at + part.size());
  ExchangeWordBytes(part.data(), part.size() / 2, out.data() + at);
  // Only whole words are exchanged, so 01 02 03 04 05 becomes 02 01 04 03 05.
  if (part.size() % 2) out.back() = part.back();
}

// The sound of the kinds whose stream length the header gives: 64, 80 and 81.
bool AppendDeltaSound(const ChunkKind& kind, std::span<const int16_t> samples,
                      std::vector<uint8_t>& data, int32_t& payloadLength, std::string& error) {
  std::vector<uint8_t> stream;
  if (!EncodeDeltaStream(samples, stream)) {
    error = "a step between two samples is too large for the delta-coded kinds";
    return false;
  }
  // This is the length of the delta stream before packing, for the packed kinds too.
  payloadLength = static_cast<int32_t>(stream.size());
  if (kind.sound == SoundStorage::kDelta) {
    data = std::move(stream);
    return true;
  }
  const BackReferenceSplit& split =
      kind.compressionType == 1 ? kCompressionType1 : kCompressionType2;
  // The packed stream starts at a fixed offset; the bytes before it are zero except the first,
  // which gives the compression type.
  data.assign(kPackedStreamOffset, 0);
  data[0] = kind.compressionType;
  std::vector<uint8_t> packed = PackStream(split, stream);
  data.insert(data.end(), packed.begin(), packed.end());
  return true;
}

bool BuildData(const ChunkKind& kind, std::span<const int16_t> samples,
               std::span<const uint8_t> ac3Part, ChunkHeader& header, std::vector<uint8_t>& data,
               std::string& error) {
  if (samples.size() % kBlockSamples != 0) {
    error = "the samples are not whole blocks";
    return false;
  }
  switch (kind.sound) {
    case SoundStorage::kNone:
      // False leaves error without a reason here; BuildAudioChunk then supplies a general one.
      return samples.empty() && ac3Part.empty();
    case SoundStorage::kDelta:
    case SoundStorage::kPacked:
      if (samples.size() > kMaxChunkSamples) {
        error = "more samples than one chunk holds";
        return false;
      }
      if (!AppendDeltaSound(kind, samples, data, header.payloadLength, error)) return false;
      AppendExchanged(ac3Part, data);
      // Taken after the AC-3 part is appended, so the part begins at ac3End - ac3Length. The end
      // counts from the start of data, without the chunk header, and the length includes an odd
      // last byte.
      header.ac3End = static_cast<int32_t>(data.size());
      header.ac3Length = static_cast<int32_t>(ac3Part.size());
      return true;
    case SoundStorage::kFixedPcm:
      if (samples.size() * 2 != kFixedPcmBytes ||
          (!ac3Part.empty() && ac3Part.size() != kind.fixedAc3Bytes)) {
        error = "a fixed-size kind needs 12800 samples and a whole AC-3 part";
        return false;
      }
      AppendStoredSamples(samples, data);
      AppendExchanged(ac3Part, data);
      // Fills the AC-3 area with zeros when no part was given; otherwise the size is already
      // right.
      data.resize(kFixedPcmBytes + kind.fixedAc3Bytes);
      return true;
    case SoundStorage::kSizedPcm:
      AppendStoredSamples(samples, data);
      header.payloadLength = static_cast<int32_t>(data.size());
      return ac3Part.empty();
  }
  return false;
}

}  // namespace

bool BuildAudioChunk(uint32_t wavType, std::span<const int16_t> samples,
                     std::span<const uint8_t> ac3Part, std::vector<uint8_t>& chunk,
                     std::string& error) {
  const ChunkKind* kind = FindChunkKind(wavType);
  if (!kind) {
    error = "no such kind of audio chunk";
    return false;
  }
  ChunkHeader header;
  header.wavType = wavType;
  std::vector<uint8_t> data;
  if (!BuildData(*kind, samples, ac3Part, header, data, error)) {
    if (error.empty()) error = "this kind of audio chunk cannot carry that";
    return false;
  }
  chunk.clear();
  AppendChunkHeader(header, chunk);
  chunk.insert(chunk.end(), data.begin(), data.end());
  return true;
}

}  // namespace reelout::mkdisc
