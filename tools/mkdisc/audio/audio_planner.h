#pragma once
// Spreads a movie's sound and AC-3 data over the audio chunks of its frame records.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace reelout::mkdisc {

struct AudioPlan {
  // 48 kHz stereo pairs, interleaved; a whole number of 256-pair blocks.
  std::span<const int16_t> samples;
  size_t frameRecords = 0;
  // The wavTypes of the chunks that carry the sound, used in turn; 0 in the list gives an
  // empty chunk at that turn. A fixed-size kind (25600, 32768, 34560) takes 25 blocks; when
  // fewer are left, the rest goes into one chunk of kind 30720.
  std::vector<uint32_t> wavTypes;
  // Blocks per chunk for the kinds whose size is free (64, 80, 81, 30720): 1 ... 60.
  size_t blocksPerChunk = 25;
  // The AC-3 file, or empty. Kinds 32768 and 34560 take their fixed part from it; whatever
  // remains is shared out evenly, in whole words, among the chunks of kinds 64, 80 and 81.
  std::span<const uint8_t> ac3;
  // Gives every part of kinds 64, 80 and 81 one more byte, which the extraction drops.
  bool oddAc3Parts = false;
};

// One chunk per frame record, carrying the whole sound and AC-3 data in order; the sounding
// chunks are spread evenly over the records, the others are empty (wavType 0). Empty, with a
// reason in error, when the plan cannot be carried out.
std::vector<std::vector<uint8_t>> PlanAudioChunks(const AudioPlan& plan,
                                                  std::string* error = nullptr);

}  // namespace reelout::mkdisc
