/*
 * Each audio chunk is looked up by its wavType, and the matching table row decides how its sound
 * is decoded and where its AC-3 bytes lie. Packed sound is unpacked into one buffer, delta-decoded
 * into another and written as pairs, while plain PCM goes straight from the record to the WAV
 * file. Both buffers are reused from chunk to chunk. Call StartMovie first, then WriteWavHeader,
 * then DecodeAudioChunk in playing order, then FinishWav, which patches the header with the byte
 * count that the PCM writers summed in wavDataBytes.
 */
#include "audio/audio_decoder.h"

#include <algorithm>
#include <cstdio>

#include "audio/ac3_writer.h"
#include "audio/audio_chunk.h"
#include "audio/wav_writer.h"

namespace reelout {

namespace {

// A length from the chunk header, bounded by the bytes that are really there.
size_t BoundedLength(int64_t length, size_t available) {
  // Negative lengths must go before the cast: -1 as a size_t would be huge.
  if (length <= 0) return 0;
  return static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(available)));
}

std::string UnsupportedWavType(uint32_t wavType) {
  char text[48];
  std::snprintf(text, sizeof text, "Not supported wav type - %x", static_cast<unsigned>(wavType));
  return text;
}

std::string UnsupportedCompressionType(unsigned compressionType) {
  char text[48];
  std::snprintf(text, sizeof text, "Not supported compression type-%u.", compressionType);
  return text;
}

}  // namespace

AudioDecoder::AudioDecoder() : unpacked_(new uint8_t[kMaxDeltaStreamBytes]) {}

// The files are borrowed, so they must outlive the decoder's use of them.
void AudioDecoder::StartMovie(OutputFile& wavFile, OutputFile* ac3File) {
  wavFile_ = &wavFile;
  ac3File_ = ac3File;
  wavDataBytes = 0;
}

void AudioDecoder::WriteWavHeader() {
  wavDataBytes = 0;
  if (wavFile_) WriteWavFileHeader(*wavFile_);
}

void AudioDecoder::FinishWav() {
  if (wavFile_) PatchWavSizes(*wavFile_, wavDataBytes);
}

std::string AudioDecoder::DecodeAudioChunk(const uint8_t* chunk, size_t available) {
  if (available < kChunkHeaderSize) return {};
  ChunkHeader header = ReadChunkHeader(chunk);
  const ChunkKind* kind = FindChunkKind(header.wavType);
  if (!kind) return UnsupportedWavType(header.wavType);
  const uint8_t* data = chunk + kChunkHeaderSize;
  size_t dataLength = available - kChunkHeaderSize;
  // A refusal comes before anything is written, so a refused chunk adds to neither file.
  std::string refusal = DecodeSound(*kind, header, data, dataLength);
  if (!refusal.empty()) return refusal;
  WriteAc3Part(*kind, header, data, dataLength);
  return {};
}

std::string AudioDecoder::DecodeSound(const ChunkKind& kind, const ChunkHeader& header,
                                      const uint8_t* data, size_t dataLength) {
  switch (kind.sound) {
    case SoundStorage::kNone:
      break;
    case SoundStorage::kDelta:
      DecodeDeltaPcm(data, BoundedLength(header.payloadLength, dataLength));
      break;
    case SoundStorage::kPacked: {
      if (dataLength == 0) break;
      if (data[0] != kind.compressionType) return UnsupportedCompressionType(kind.compressionType);
      // With 100 data bytes this leaves 95 starting at data + 5; with only 3 it leaves 0 at data +
      // 3, so the pointer never passes the record's end.
      size_t packedLength = dataLength - std::min(dataLength, kPackedStreamOffset);
      const uint8_t* packed = data + (dataLength - packedLength);
      if (kind.compressionType == 1) {
        UnpackType1(packed, packedLength, header.payloadLength);
      } else {
        UnpackType2(packed, packedLength, header.payloadLength);
      }
      break;
    }
    case SoundStorage::kFixedPcm:
      // Halving turns bytes into 16-bit samples: a full 25600 bytes give 12800.
      WriteStoredPcm(data, std::min(kFixedPcmBytes, dataLength) / 2);
      break;
    case SoundStorage::kSizedPcm:
      WriteStoredPcm(data, BoundedLength(header.payloadLength, dataLength) / 2);
      break;
  }
  return {};
}

void AudioDecoder::WriteAc3Part(const ChunkKind& kind, const ChunkHeader& header,
                                const uint8_t* data, size_t dataLength) {
  int64_t begin = 0;
  int64_t length = 0;
  if (kind.ac3 == Ac3Placement::kFromHeader) {
    // Widened to 64 bits, as the difference of two header fields can overflow 32. With ac3End 5000
    // and ac3Length 2000 the part begins at 3000; if the data holds 4000 bytes, 1000 are written.
    begin = int64_t{header.ac3End} - header.ac3Length;
    length = header.ac3Length;
  } else if (kind.ac3 == Ac3Placement::kAfterFixedPcm) {
    begin = kFixedPcmBytes;
    length = kind.fixedAc3Bytes;
  }
  // A kind without AC-3 still has length 0 here and leaves too.
  if (length <= 0 || begin < 0 || begin >= static_cast<int64_t>(dataLength)) return;
  size_t start = static_cast<size_t>(begin);
  WriteAc3(data + start, BoundedLength(length, dataLength - start));
}

void AudioDecoder::DecodeDeltaPcm(const uint8_t* stream, size_t length) {
  size_t count = DecodeDeltaSamples(stream, length, samples_.data(), samples_.size());
  WriteStereoPcm(samples_.data(), count);
}

void AudioDecoder::UnpackType1(const uint8_t* packed, size_t packedLength, int32_t payloadLength) {
  UnpackAndDecode(kCompressionType1, packed, packedLength, payloadLength);
}

void AudioDecoder::UnpackType2(const uint8_t* packed, size_t packedLength, int32_t payloadLength) {
  UnpackAndDecode(kCompressionType2, packed, packedLength, payloadLength);
}

void AudioDecoder::UnpackAndDecode(const BackReferenceSplit& split, const uint8_t* packed,
                                   size_t packedLength, int32_t payloadLength) {
  // payloadLength counts unpacked bytes, so the buffer's size bounds it, not the record's; zero or
  // less unpacks nothing.
  size_t capacity = BoundedLength(payloadLength, kMaxDeltaStreamBytes);
  size_t produced = Unpack(split, packed, packedLength, unpacked_.get(), capacity);
  DecodeDeltaPcm(unpacked_.get(), produced);
}

void AudioDecoder::WriteStereoPcm(const int16_t* samples, size_t count) {
  if (!wavFile_) return;
  // Blocks are completed per chunk, with no carry-over: 1000 samples write one block of 512 and
  // add 1024 bytes.
  wavDataBytes += WriteSampleBlocks(*wavFile_, samples, count);
}

void AudioDecoder::WriteStoredPcm(const uint8_t* bytes, size_t count) {
  if (!wavFile_) return;
  wavDataBytes += WriteStoredSampleBlocks(*wavFile_, bytes, count);
}

void AudioDecoder::WriteAc3(const uint8_t* bytes, size_t length) {
  // Fewer than 2 bytes hold no whole word to exchange.
  if (!ac3File_ || length < 2) return;
  WriteExchangedWords(*ac3File_, bytes, length);
}

}  // namespace reelout
