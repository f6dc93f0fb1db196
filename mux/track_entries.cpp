/*
 * Builds the Tracks element from the inside out. Each entry is filled in a buffer of its own, with
 * the fields common to all tracks first and the picture or sound settings nested after them, and
 * is then wrapped into its parent. The track numbers come from the header's constants. The formats
 * are written as given, so the caller settles sizes and durations beforehand, with DisplaySize for
 * the shape of the picture.
 */
#include "mux/track_entries.h"

#include "mux/matroska_ids.h"

namespace reelout {
namespace {

using namespace matroska;

// The entries every track has, numbered and named.
void PutTrackHead(EbmlBuffer& entry, uint64_t number, uint64_t type, const char* codec,
                  const char* name, uint64_t defaultDurationNs) {
  entry.PutUnsigned(kTrackNumber, number);
  entry.PutUnsigned(kTrackUid, number);
  entry.PutUnsigned(kTrackType, type);
  // Written although it is 0, because Matroska reads an absent lacing flag as 1.
  entry.PutUnsigned(kFlagLacing, 0);
  entry.PutString(kName, name);
  // Without this element a player would have to assume English, Matroska's default.
  entry.PutString(kLanguage, "und");
  entry.PutString(kCodecId, codec);
  // Matroska allows no default duration of 0, so an unknown one is left out.
  if (defaultDurationNs) entry.PutUnsigned(kDefaultDuration, defaultDurationNs);
}

EbmlBuffer VideoEntry(const VideoTrackFormat& video) {
  EbmlBuffer entry;
  PutTrackHead(entry, kVideoTrack, kTrackTypeVideo, "V_MPEG2", "Video", video.defaultDurationNs);
  entry.PutBinary(kCodecPrivate, video.codecPrivate);
  EbmlBuffer picture;
  picture.PutUnsigned(kPixelWidth, static_cast<uint64_t>(video.pixelWidth));
  picture.PutUnsigned(kPixelHeight, static_cast<uint64_t>(video.pixelHeight));
  picture.PutUnsigned(kDisplayWidth, static_cast<uint64_t>(video.displayWidth));
  picture.PutUnsigned(kDisplayHeight, static_cast<uint64_t>(video.displayHeight));
  entry.PutMaster(kVideo, picture);
  return entry;
}

EbmlBuffer AudioEntry(uint64_t number, const char* codec, const char* name,
                      const AudioTrackFormat& audio) {
  EbmlBuffer entry;
  PutTrackHead(entry, number, kTrackTypeAudio, codec, name, audio.defaultDurationNs);
  EbmlBuffer sound;
  sound.PutFloat(kSamplingFrequency, audio.sampleRate);
  sound.PutUnsigned(kChannels, static_cast<uint64_t>(audio.channels));
  // A depth of 0 means not given, and the element is then omitted.
  if (audio.bitDepth) sound.PutUnsigned(kBitDepth, static_cast<uint64_t>(audio.bitDepth));
  entry.PutMaster(kAudio, sound);
  return entry;
}

}  // namespace

void DisplaySize(int aspectRatioInformation, int width, int height, int& displayWidth,
                 int& displayHeight) {
  // Display aspect ratios of Table 6-3 of ISO/IEC 13818-2 as width : height.
  struct Ratio {
    int across, down;
  };
  // The first two rows only fill the places of codes 0 and 1, so that the code itself is the
  // index.
  static constexpr Ratio kRatios[] = {{0, 0}, {0, 0}, {4, 3}, {16, 9}, {221, 100}};
  displayWidth = width;
  displayHeight = height;
  // Code 1 means square samples; it and codes out of range keep the coded size set above.
  if (aspectRatioInformation < 2 || aspectRatioInformation > 4) return;
  // The height stays and only the width changes: 480 lines at 16:9 give (2 * 480 * 16 + 9) / 18 =
  // 853.
  const Ratio& ratio = kRatios[aspectRatioInformation];
  // Rounded to the nearest sample.
  displayWidth = (2 * height * ratio.across + ratio.down) / (2 * ratio.down);
}

EbmlBuffer TracksElement(const MovieTracks& tracks) {
  EbmlBuffer entries;
  entries.PutMaster(kTrackEntry, VideoEntry(tracks.video));
  entries.PutMaster(kTrackEntry, AudioEntry(kPcmTrack, "A_PCM/INT/LIT", "PCM", tracks.pcm));
  if (tracks.ac3)
    entries.PutMaster(kTrackEntry, AudioEntry(kAc3Track, "A_AC3", "AC-3", *tracks.ac3));
  EbmlBuffer element;
  element.PutMaster(kTracks, entries);
  return element;
}

}  // namespace reelout
