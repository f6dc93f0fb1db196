#pragma once
// The audio chunk at the end of every frame record: its 16-byte header and the kinds of chunk
// that its wavType names. The mastering tool writes chunks from the same table.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reelout {

inline constexpr size_t kChunkHeaderSize = 16;

// The fixed-size kinds hold 12800 samples (25 blocks) of plain PCM before their AC-3 part.
inline constexpr size_t kFixedPcmBytes = 25600;
// Packed kinds: data byte 0 is the compression type, bytes 1 to 4 are unused, the packed
// stream follows.
inline constexpr size_t kPackedStreamOffset = 5;

struct ChunkHeader {
  uint32_t wavType = 0;
  int32_t payloadLength = 0;
  int32_t ac3End = 0;
  int32_t ac3Length = 0;
};

// chunk must hold kChunkHeaderSize bytes.
ChunkHeader ReadChunkHeader(const uint8_t* chunk);
void AppendChunkHeader(const ChunkHeader& header, std::vector<uint8_t>& out);

enum class SoundStorage {
  kNone,      // no sound at all
  kDelta,     // a delta-coded stream of payloadLength bytes
  kPacked,    // a delta-coded stream of payloadLength bytes, LZ-packed
  kFixedPcm,  // kFixedPcmBytes of plain PCM
  kSizedPcm,  // payloadLength bytes of plain PCM
};

enum class Ac3Placement {
  kNone,
  kFromHeader,     // ac3Length bytes ending at data + ac3End
  kAfterFixedPcm,  // fixedAc3Bytes bytes at data + kFixedPcmBytes
};

struct ChunkKind {
  uint32_t wavType;
  SoundStorage sound;
  uint8_t compressionType;  // kPacked only
  Ac3Placement ac3;
  uint32_t fixedAc3Bytes;  // kAfterFixedPcm only
};

namespace wav_type {
inline constexpr uint32_t kEmpty = 0;
inline constexpr uint32_t kDelta = 64;
inline constexpr uint32_t kPackedType1 = 80;
inline constexpr uint32_t kPackedType2 = 81;
inline constexpr uint32_t kFixedPcm = 25600;
inline constexpr uint32_t kSizedPcm = 30720;
inline constexpr uint32_t kFixedPcmAc3Short = 32768;
inline constexpr uint32_t kFixedPcmAc3Long = 34560;
}  // namespace wav_type

inline constexpr ChunkKind kChunkKinds[] = {
    {wav_type::kEmpty, SoundStorage::kNone, 0, Ac3Placement::kNone, 0},
    {wav_type::kDelta, SoundStorage::kDelta, 0, Ac3Placement::kFromHeader, 0},
    {wav_type::kPackedType1, SoundStorage::kPacked, 1, Ac3Placement::kFromHeader, 0},
    {wav_type::kPackedType2, SoundStorage::kPacked, 2, Ac3Placement::kFromHeader, 0},
    {wav_type::kFixedPcm, SoundStorage::kFixedPcm, 0, Ac3Placement::kNone, 0},
    {wav_type::kSizedPcm, SoundStorage::kSizedPcm, 0, Ac3Placement::kNone, 0},
    {wav_type::kFixedPcmAc3Short, SoundStorage::kFixedPcm, 0, Ac3Placement::kAfterFixedPcm,
     wav_type::kFixedPcmAc3Short - kFixedPcmBytes},
    {wav_type::kFixedPcmAc3Long, SoundStorage::kFixedPcm, 0, Ac3Placement::kAfterFixedPcm,
     wav_type::kFixedPcmAc3Long - kFixedPcmBytes},
};

// Null for a wavType that no chunk may carry.
const ChunkKind* FindChunkKind(uint32_t wavType);

}  // namespace reelout
