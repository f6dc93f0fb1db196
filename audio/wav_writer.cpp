/*
 * Produces the WAV file in three stages: a header with empty sizes, the sample blocks, and the
 * sizes once the total is known. Both block writers fill an InterleavedBlock and write it whole;
 * they differ only in how they read a sample. The caller adds up the byte counts they return and
 * hands the sum to PatchWavSizes.
 */
#include "audio/wav_writer.h"

namespace reelout {

namespace {

// The parameter type takes a four-character literal with its terminating zero, which is not
// written.
void PutTag(OutputFile& file, const char (&tag)[5]) {
  file.Write(tag, 4);
}

// One block as the file stores it: left and right sample of every pair, little-endian.
class InterleavedBlock {
 public:
  void SetPair(size_t i, uint16_t left, uint16_t right) {
    uint8_t* pair = bytes_ + 4 * i;
    pair[0] = static_cast<uint8_t>(left);
    pair[1] = static_cast<uint8_t>(left >> 8);
    pair[2] = static_cast<uint8_t>(right);
    pair[3] = static_cast<uint8_t>(right >> 8);
  }
  void WriteTo(OutputFile& file) const { file.Write(bytes_, kBlockBytes); }

 private:
  // Starts out uninitialised, so all 256 pairs must be set before the first WriteTo.
  uint8_t bytes_[kBlockBytes];
};

// Built from single bytes, so the result depends neither on the address's alignment nor on the
// host's byte order.
uint16_t StoredSample(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

}  // namespace

void WriteWavFileHeader(OutputFile& file) {
  PutTag(file, "RIFF");
  file.Put32LittleEndian(0);
  PutTag(file, "WAVE");
  PutTag(file, "fmt ");
  file.Put32LittleEndian(16);
  file.Put16LittleEndian(1);  // integer PCM
  file.Put16LittleEndian(kChannels);
  file.Put32LittleEndian(kSampleRate);
  // Bytes per second, 48000 * 2 * 2 = 192000; the next field is the 4 bytes of one pair.
  file.Put32LittleEndian(kSampleRate * kChannels * (kBitsPerSample / 8));
  file.Put16LittleEndian(kChannels * (kBitsPerSample / 8));
  file.Put16LittleEndian(kBitsPerSample);
  PutTag(file, "data");
  file.Put32LittleEndian(0);
}

// Leaves the file position at 44, on the first sample, so blocks written after this would
// overwrite the sound. One block of 1024 bytes gives a RIFF size of 1060.
void PatchWavSizes(OutputFile& file, uint32_t dataBytes) {
  file.Seek(kRiffSizeOffset);
  file.Put32LittleEndian(dataBytes + kRiffSizeOverhead);
  file.Seek(kDataSizeOffset);
  file.Put32LittleEndian(dataBytes);
}

uint32_t WriteSampleBlocks(OutputFile& file, const int16_t* samples, size_t count) {
  size_t blocks = count / kBlockSamples;
  InterleavedBlock block;
  for (size_t k = 0; k < blocks; ++k) {
    const int16_t* left = samples + k * kBlockSamples;
    const int16_t* right = left + kBlockPairs;
    for (size_t i = 0; i < kBlockPairs; ++i) {
      block.SetPair(i, static_cast<uint16_t>(left[i]), static_cast<uint16_t>(right[i]));
    }
    block.WriteTo(file);
  }
  return static_cast<uint32_t>(blocks * kBlockBytes);
}

uint32_t WriteStoredSampleBlocks(OutputFile& file, const uint8_t* bytes, size_t count) {
  size_t blocks = count / kBlockSamples;
  InterleavedBlock block;
  for (size_t k = 0; k < blocks; ++k) {
    // Offsets here are in bytes: block 1 has its left samples at 1024 and its right samples at
    // 1536.
    const uint8_t* left = bytes + k * kBlockBytes;
    const uint8_t* right = left + 2 * kBlockPairs;
    for (size_t i = 0; i < kBlockPairs; ++i) {
      block.SetPair(i, StoredSample(left + 2 * i), StoredSample(right + 2 * i));
    }
    block.WriteTo(file);
  }
  return static_cast<uint32_t>(blocks * kBlockBytes);
}

}  // namespace reelout
