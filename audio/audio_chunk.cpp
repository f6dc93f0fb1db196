/*
 * Converts the chunk header between little-endian bytes and a ChunkHeader, and finds the table row
 * for a wavType. Reading and appending go through the fields in the same order, so a change to one
 * needs the same change in the other.
 */
#include "audio/audio_chunk.h"

namespace reelout {

namespace {

uint32_t Read32(const uint8_t* p) {
  // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would reach the
  // sign bit.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Append32(uint32_t value, std::vector<uint8_t>& out) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

ChunkHeader ReadChunkHeader(const uint8_t* chunk) {
  ChunkHeader header;
  header.wavType = Read32(chunk);
  header.payloadLength = static_cast<int32_t>(Read32(chunk + 4));
  header.ac3End = static_cast<int32_t>(Read32(chunk + 8));
  header.ac3Length = static_cast<int32_t>(Read32(chunk + 12));
  return header;
}

void AppendChunkHeader(const ChunkHeader& header, std::vector<uint8_t>& out) {
  Append32(header.wavType, out);
  Append32(static_cast<uint32_t>(header.payloadLength), out);
  Append32(static_cast<uint32_t>(header.ac3End), out);
  Append32(static_cast<uint32_t>(header.ac3Length), out);
}

const ChunkKind* FindChunkKind(uint32_t wavType) {
  for (const ChunkKind& kind : kChunkKinds) {
    if (kind.wavType == wavType) return &kind;
  }
  return nullptr;
}

}  // namespace reelout
