/*
 * Turns a sound and AC-3 data into one chunk per frame record, in passes that build on each other.
 * CheckPlan runs first because the cutting loop relies on what it rules out. CutSound then settles
 * the kind and blocks of the chunks, and ShareAc3 needs those final kinds to divide the AC-3
 * bytes. Only after these passes are the samples put into block order and the bytes built. A plan
 * that fails at a step yields an empty result and a reason.
 */
#include "tools/mkdisc/audio/audio_planner.h"

#include <algorithm>

#include "audio/audio_chunk.h"
#include "audio/delta_pcm.h"
#include "audio/wav_writer.h"
#include "tools/mkdisc/audio/chunk_builder.h"
#include "tools/mkdisc/audio/sound_source.h"

namespace reelout::mkdisc {

namespace {

constexpr size_t kFixedBlocks = kFixedPcmBytes / kBlockBytes;
constexpr uint8_t kDroppedAc3Byte = 0xA5;

// What one sounding chunk carries, before its bytes are made.
struct ChunkPlan {
  const ChunkKind* kind;
  size_t firstBlock = 0;
  size_t blocks = 0;
  size_t ac3Offset = 0;
  size_t ac3Bytes = 0;
};

bool Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return false;
}

bool CheckPlan(const AudioPlan& plan, std::string* error) {
  if (plan.samples.size() % kBlockSamples != 0) {
    return Fail(error, "the sound is not a whole number of 256-pair blocks");
  }
  if (plan.blocksPerChunk < 1 || plan.blocksPerChunk * kBlockSamples > kMaxChunkSamples) {
    return Fail(error, "blocks per chunk must lie in 1 ... 60");
  }
  bool sounding = false;
  for (uint32_t wavType : plan.wavTypes) {
    const ChunkKind* kind = FindChunkKind(wavType);
    if (!kind) return Fail(error, "an unknown wavType in the plan");
    sounding = sounding || kind->sound != SoundStorage::kNone;
  }
  // Without this CutSound would never end, as a kind without sound takes no blocks. It also
  // refuses samples with an empty wavTypes, where picking the turn would be a modulo by zero.
  if (!sounding && !plan.samples.empty()) return Fail(error, "no kind in the plan carries sound");
  return true;
}

std::vector<ChunkPlan> CutSound(const AudioPlan& plan) {
  static const ChunkKind* const kRemainder = FindChunkKind(wav_type::kSizedPcm);
  std::vector<ChunkPlan> chunks;
  size_t total = plan.samples.size() / kBlockSamples;
  for (size_t block = 0, turn = 0; block < total; ++turn) {
    ChunkPlan chunk{FindChunkKind(plan.wavTypes[turn % plan.wavTypes.size()])};
    size_t left = total - block;
    if (chunk.kind->sound == SoundStorage::kFixedPcm) {
      // The fixed kinds cannot hold fewer than 25 blocks. 60 blocks with kind 25600 alone are cut
      // into 25, 25 and 10, the last as kind 30720.
      if (left < kFixedBlocks) chunk.kind = kRemainder;
      chunk.blocks = std::min(left, kFixedBlocks);
    } else if (chunk.kind->sound != SoundStorage::kNone) {
      chunk.blocks = std::min(left, plan.blocksPerChunk);
    }
    chunk.firstBlock = block;
    block += chunk.blocks;
    chunks.push_back(chunk);
  }
  return chunks;
}

bool ShareAc3(const AudioPlan& plan, std::vector<ChunkPlan>& chunks, std::string* error) {
  if (plan.ac3.empty()) return true;
  size_t fixedBytes = 0;
  size_t freeParts = 0;
  for (const ChunkPlan& chunk : chunks) {
    fixedBytes += chunk.kind->fixedAc3Bytes;
    freeParts += chunk.kind->ac3 == Ac3Placement::kFromHeader;
  }
  // Has to come before the subtraction below, which would wrap around.
  if (fixedBytes > plan.ac3.size()) return Fail(error, "too little AC-3 data for the fixed parts");
  size_t rest = plan.ac3.size() - fixedBytes;
  if (rest % 2) return Fail(error, "an odd last AC-3 byte cannot be carried");
  if (rest > 0 && freeParts == 0) return Fail(error, "no chunk kind carries the rest of the AC-3");
  size_t words = rest / 2;
  size_t offset = 0;
  size_t part = 0;
  for (ChunkPlan& chunk : chunks) {
    if (chunk.kind->ac3 == Ac3Placement::kFromHeader) {
      // The first words % freeParts parts get one word more, so the sizes add up to the rest
      // exactly: 20 bytes over 3 parts are 10 words, cut into 4, 3 and 3 words, or 8, 6 and 6
      // bytes.
      chunk.ac3Bytes = 2 * (words / freeParts + (part < words % freeParts));
      ++part;
    } else {
      chunk.ac3Bytes = chunk.kind->fixedAc3Bytes;
    }
    chunk.ac3Offset = offset;
    offset += chunk.ac3Bytes;
  }
  return true;
}

bool BuildChunk(const AudioPlan& plan, const std::vector<int16_t>& blockSamples,
                const ChunkPlan& chunk, std::vector<uint8_t>& bytes, std::string* error) {
  std::span<const int16_t> samples(blockSamples.data() + chunk.firstBlock * kBlockSamples,
                                   chunk.blocks * kBlockSamples);
  std::vector<uint8_t> part;
  if (chunk.ac3Bytes > 0) {
    auto from = plan.ac3.begin() + static_cast<std::ptrdiff_t>(chunk.ac3Offset);
    part.assign(from, from + static_cast<std::ptrdiff_t>(chunk.ac3Bytes));
    // The extra byte makes the part's length odd. It is not counted in ac3Bytes, so the offsets of
    // later parts stay right.
    if (plan.oddAc3Parts && chunk.kind->ac3 == Ac3Placement::kFromHeader) {
      part.push_back(kDroppedAc3Byte);
    }
  }
  std::string reason;
  if (!BuildAudioChunk(chunk.kind->wavType, samples, part, bytes, reason)) {
    if (error) *error = reason;
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::vector<uint8_t>> PlanAudioChunks(const AudioPlan& plan, std::string* error) {
  if (!CheckPlan(plan, error)) return {};
  std::vector<ChunkPlan> chunks = CutSound(plan);
  if (!ShareAc3(plan, chunks, error)) return {};
  if (chunks.size() > plan.frameRecords) {
    Fail(error, "more sounding chunks than frame records");
    return {};
  }
  std::vector<int16_t> blockSamples = ToBlockOrder(plan.samples);
  std::vector<uint8_t> empty;
  AppendChunkHeader(ChunkHeader{}, empty);
  std::vector<std::vector<uint8_t>> records(plan.frameRecords, empty);
  for (size_t j = 0; j < chunks.size(); ++j) {
    // As there are no more chunks than records, no record is hit twice: 3 chunks in 10 records
    // land in 0, 3 and 6.
    size_t record = j * plan.frameRecords / chunks.size();
    if (!BuildChunk(plan, blockSamples, chunks[j], records[record], error)) return {};
  }
  return records;
}

}  // namespace reelout::mkdisc
