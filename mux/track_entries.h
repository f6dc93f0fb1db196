#pragma once
// The Tracks element of a movie: its video, its PCM sound and, when there is one, its AC-3
// sound, numbered 1, 2, 3 with the same fixed UIDs, so that every run writes the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mux/ebml_writer.h"

namespace reelout {

inline constexpr uint64_t kVideoTrack = 1;
inline constexpr uint64_t kPcmTrack = 2;
inline constexpr uint64_t kAc3Track = 3;

struct VideoTrackFormat {
  std::vector<uint8_t> codecPrivate;  // the first sequence header with its extensions
  int pixelWidth = 0, pixelHeight = 0;
  int displayWidth = 0, displayHeight = 0;
  uint64_t defaultDurationNs = 0;
};

struct AudioTrackFormat {
  int sampleRate = 0;
  int channels = 0;
  int bitDepth = 0;  // 0: not given (AC-3)
  uint64_t defaultDurationNs = 0;
};

struct MovieTracks {
  VideoTrackFormat video;
  AudioTrackFormat pcm;
  std::optional<AudioTrackFormat> ac3;
};

// The display size that the aspect_ratio_information of a sequence header gives a picture of
// width x height samples: square samples, 4:3, 16:9 or 2.21:1, the width following the ratio.
void DisplaySize(int aspectRatioInformation, int width, int height, int& displayWidth,
                 int& displayHeight);

// The whole Tracks element.
EbmlBuffer TracksElement(const MovieTracks& tracks);

}  // namespace reelout
