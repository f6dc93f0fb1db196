/*
 * Numbers shared by the code that builds a Matroska file: element IDs, track type values and block
 * flag bits. An ID is written as it stands, and its leading bits tell its length: 0x1A45DFA3
 * begins with 0001 and takes four bytes, 0x4286 begins with 01 and takes two, 0xAE begins with 1
 * and takes one. MatroskaWriter's reserved room and patch positions rest on these lengths.
 */
#pragma once
// The EBML and Matroska element IDs the muxer writes, with their length marker bits, as the
// EBML (RFC 8794) and Matroska element specifications number them.

#include <cstdint>

namespace reelout::matroska {

// EBML header
inline constexpr uint32_t kEbml = 0x1A45DFA3;
inline constexpr uint32_t kEbmlVersion = 0x4286;
inline constexpr uint32_t kEbmlReadVersion = 0x42F7;
inline constexpr uint32_t kEbmlMaxIdLength = 0x42F2;
inline constexpr uint32_t kEbmlMaxSizeLength = 0x42F3;
inline constexpr uint32_t kDocType = 0x4282;
inline constexpr uint32_t kDocTypeVersion = 0x4287;
inline constexpr uint32_t kDocTypeReadVersion = 0x4285;

// Segment and its index
inline constexpr uint32_t kSegment = 0x18538067;
inline constexpr uint32_t kSeekHead = 0x114D9B74;
inline constexpr uint32_t kSeek = 0x4DBB;
// Its value is another element's ID as raw bytes, marker bits kept, so the entry for kInfo holds
// four bytes.
inline constexpr uint32_t kSeekId = 0x53AB;
inline constexpr uint32_t kSeekPosition = 0x53AC;

// Info
inline constexpr uint32_t kInfo = 0x1549A966;
inline constexpr uint32_t kTimestampScale = 0x2AD7B1;
inline constexpr uint32_t kDuration = 0x4489;
inline constexpr uint32_t kTitle = 0x7BA9;
inline constexpr uint32_t kMuxingApp = 0x4D80;
inline constexpr uint32_t kWritingApp = 0x5741;

// Tracks
inline constexpr uint32_t kTracks = 0x1654AE6B;
inline constexpr uint32_t kTrackEntry = 0xAE;
inline constexpr uint32_t kTrackNumber = 0xD7;
inline constexpr uint32_t kTrackUid = 0x73C5;
inline constexpr uint32_t kTrackType = 0x83;
inline constexpr uint32_t kFlagLacing = 0x9C;
inline constexpr uint32_t kDefaultDuration = 0x23E383;
inline constexpr uint32_t kName = 0x536E;
inline constexpr uint32_t kLanguage = 0x22B59C;
inline constexpr uint32_t kCodecId = 0x86;
inline constexpr uint32_t kCodecPrivate = 0x63A2;
inline constexpr uint32_t kVideo = 0xE0;
inline constexpr uint32_t kPixelWidth = 0xB0;
inline constexpr uint32_t kPixelHeight = 0xBA;
inline constexpr uint32_t kDisplayWidth = 0x54B0;
inline constexpr uint32_t kDisplayHeight = 0x54BA;
inline constexpr uint32_t kAudio = 0xE1;
inline constexpr uint32_t kSamplingFrequency = 0xB5;
inline constexpr uint32_t kChannels = 0x9F;
inline constexpr uint32_t kBitDepth = 0x6264;

// TrackType values
inline constexpr uint64_t kTrackTypeVideo = 1;
inline constexpr uint64_t kTrackTypeAudio = 2;

// Clusters
inline constexpr uint32_t kCluster = 0x1F43B675;
// kClusterHeadRoom counts on this ID taking one byte: with one size byte it makes the 2 before up
// to 8 bytes of value.
inline constexpr uint32_t kClusterTimestamp = 0xE7;
inline constexpr uint32_t kSimpleBlock = 0xA3;
inline constexpr uint32_t kBlockGroup = 0xA0;
inline constexpr uint32_t kBlock = 0xA1;
inline constexpr uint32_t kCodecState = 0xA4;

// SimpleBlock flags
inline constexpr uint8_t kKeyFrame = 0x80;
inline constexpr uint8_t kDiscardable = 0x01;

// Cues
inline constexpr uint32_t kCues = 0x1C53BB6B;
inline constexpr uint32_t kCuePoint = 0xBB;
inline constexpr uint32_t kCueTime = 0xB3;
inline constexpr uint32_t kCueTrackPositions = 0xB7;
inline constexpr uint32_t kCueTrack = 0xF7;
// Counted from the start of the segment's data, as kSeekPosition is, not from the start of the
// file.
inline constexpr uint32_t kCueClusterPosition = 0xF1;
// Counted from the cluster's first data byte, after its ID and size: the first block behind a
// 4-byte timestamp element is at 4.
inline constexpr uint32_t kCueRelativePosition = 0xF0;

}  // namespace reelout::matroska
