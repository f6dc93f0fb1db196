#include "mux/matroska_writer.h"

#include <algorithm>
#include <array>

#include "mux/matroska_ids.h"
#include "reelout_version.h"

namespace reelout {
namespace {

using namespace matroska;

// A cluster ends before it passes either bound; a relative timestamp holds 16 signed bits.
constexpr size_t kClusterBytes = 4 << 20;
constexpr int64_t kClusterSpan = 30000;
constexpr int kPatchedLength = 8;
constexpr uint64_t kUnknownSegmentSize = (uint64_t{1} << 56) - 1;
constexpr uint32_t kVoid = 0xEC;
// A cluster's ID, its size in up to 8 bytes, and its timestamp element.
constexpr size_t kClusterHeadRoom = 4 + 8 + 2 + 8;

int64_t ToScale(int64_t ns) {
  return (ns + static_cast<int64_t>(kTimestampScaleNs) / 2) /
         static_cast<int64_t>(kTimestampScaleNs);
}

EbmlBuffer EbmlHeader() {
  EbmlBuffer fields;
  fields.PutUnsigned(kEbmlVersion, 1);
  fields.PutUnsigned(kEbmlReadVersion, 1);
  fields.PutUnsigned(kEbmlMaxIdLength, 4);
  fields.PutUnsigned(kEbmlMaxSizeLength, 8);
  fields.PutString(kDocType, "matroska");
  fields.PutUnsigned(kDocTypeVersion, 2);  // SimpleBlock
  fields.PutUnsigned(kDocTypeReadVersion, 2);
  EbmlBuffer header;
  header.PutMaster(kEbml, fields);
  return header;
}

// The Info element, its Duration last so that the value to patch is its last 8 bytes.
EbmlBuffer InfoElement(const std::string& title) {
  const std::string app = std::string("Reelout ") + kVersion;
  EbmlBuffer fields;
  fields.PutUnsigned(kTimestampScale, kTimestampScaleNs);
  fields.PutString(kTitle, title);
  fields.PutString(kMuxingApp, app);
  fields.PutString(kWritingApp, app);
  fields.PutFloat(kDuration, 0);
  EbmlBuffer info;
  info.PutMaster(kInfo, fields);
  return info;
}

void PutSeek(EbmlBuffer& entries, uint32_t id, uint64_t position) {
  EbmlBuffer target;
  EbmlBuffer idBytes;
  idBytes.PutId(id);
  target.PutBinary(kSeekId, idBytes.Bytes());
  target.PutUnsigned(kSeekPosition, position, kPatchedLength);
  entries.PutMaster(kSeek, target);
}

// The seek head of the Info and Tracks that follow it, and of the Cues, whose position is
// patched at the end: their entry comes last. Its size does not depend on the positions.
EbmlBuffer SeekHeadElement(uint64_t infoPosition, uint64_t tracksPosition) {
  EbmlBuffer entries;
  PutSeek(entries, kInfo, infoPosition);
  PutSeek(entries, kTracks, tracksPosition);
  PutSeek(entries, kCues, 0);
  EbmlBuffer seekHead;
  seekHead.PutMaster(kSeekHead, entries);
  return seekHead;
}

size_t SeekEntryLength() {
  EbmlBuffer entry;
  PutSeek(entry, kCues, 0);
  return entry.Size();
}

}  // namespace

void PutSimpleBlockHeader(EbmlBuffer& out, uint64_t track, int16_t relativeTimestamp, uint8_t flags,
                          size_t frameBytes, uint32_t id) {
  EbmlBuffer number;
  number.PutSize(track);  // a track number is coded as a size is
  out.PutId(id);
  out.PutSize(number.Size() + 3 + frameBytes);
  out.PutBytes(number.Bytes());
  out.PutBigEndian(static_cast<uint16_t>(relativeTimestamp), 2);
  out.PutByte(flags);
}

bool MatroskaWriter::Begin(const std::string& title, const MovieTracks& tracks) {
  if (!cues_.Open()) return false;
  EbmlBuffer head = EbmlHeader();
  head.PutId(kSegment);
  head.PutSize(kUnknownSegmentSize, kPatchedLength);
  segmentData_ = file_.Position() + head.Size();
  EbmlBuffer info = InfoElement(title);
  EbmlBuffer trackElement = TracksElement(tracks);
  const size_t seekHeadSize = SeekHeadElement(0, 0).Size();
  EbmlBuffer seekHead = SeekHeadElement(seekHeadSize, seekHeadSize + info.Size());
  cuesSeekLength_ = SeekEntryLength();
  cuesSeek_ = segmentData_ + seekHead.Size() - cuesSeekLength_;
  durationValue_ = segmentData_ + seekHead.Size() + info.Size() - 8;
  for (const EbmlBuffer* part : {&head, &seekHead, &info, &trackElement}) {
    file_.Write(part->Bytes().data(), part->Size());
  }
  return true;
}

bool MatroskaWriter::Fits(uint64_t track, const MuxBlock& block, int64_t timestamp) const {
  if (blocks_.empty()) return true;
  if (track == kVideoTrack && (block.flags & kKeyFrame)) return false;
  int64_t first = std::min(clusterFirst_, timestamp);
  int64_t last = std::max(clusterLast_, timestamp);
  return payloadBytes_ + block.bytes.size() <= kClusterBytes && last - first <= kClusterSpan;
}

void MatroskaWriter::Add(uint64_t track, const MuxBlock& block) {
  const int64_t timestamp = ToScale(block.timestampNs);
  if (!Fits(track, block, timestamp)) WriteCluster();
  if (blocks_.empty()) {
    clusterFirst_ = clusterLast_ = timestamp;
    cluster_.Clear();
    cluster_.PutBytes(std::array<uint8_t, kClusterHeadRoom>{});
  }
  clusterFirst_ = std::min(clusterFirst_, timestamp);
  clusterLast_ = std::max(clusterLast_, timestamp);
  PutBlock(track, block, timestamp);
  payloadBytes_ += block.bytes.size() + block.codecState.size();
  endNs_ = std::max(endNs_, block.timestampNs + block.durationNs);
}

// A SimpleBlock; or for a block with a codec state a BlockGroup, whose Block without a
// ReferenceBlock is a key frame, and whose Block flags have no key or discardable bit. Its
// relative timestamp is left at 0 until the cluster's timestamp is known.
void MatroskaWriter::PutBlock(uint64_t track, const MuxBlock& block, int64_t timestamp) {
  const size_t headAt = cluster_.Size();
  const size_t frameBytes = block.bytes.size();
  EbmlBuffer state;
  if (block.codecState.empty()) {
    PutSimpleBlockHeader(cluster_, track, 0, block.flags, frameBytes);
  } else {
    EbmlBuffer inner;
    PutSimpleBlockHeader(inner, track, 0, 0, frameBytes, kBlock);
    state.PutId(kCodecState);
    state.PutSize(block.codecState.size());
    cluster_.PutId(kBlockGroup);
    cluster_.PutSize(inner.Size() + frameBytes + state.Size() + block.codecState.size());
    cluster_.PutBytes(inner.Bytes());
  }
  // Both heads end with the relative timestamp and the flags.
  const size_t timestampAt = cluster_.Size() - 3;
  cluster_.PutBytes(block.bytes);
  cluster_.PutBytes(state.Bytes());
  cluster_.PutBytes(block.codecState);
  const bool cue = track == kVideoTrack && (block.flags & kKeyFrame);
  blocks_.push_back({timestamp, headAt, timestampAt, cue});
}

// The cluster's timestamp is its earliest block's, so that no relative timestamp is negative
// though the video's frames come in coding order. Its head fills the end of the room left
// before the blocks.
void MatroskaWriter::WriteCluster() {
  if (blocks_.empty()) return;
  EbmlBuffer body;
  body.PutUnsigned(kClusterTimestamp, static_cast<uint64_t>(clusterFirst_));
  const uint64_t cluster = file_.Position() - segmentData_;
  for (const PendingBlock& block : blocks_) {
    const auto relative =
        static_cast<uint16_t>(static_cast<int16_t>(block.timestamp - clusterFirst_));
    const uint8_t bytes[2] = {static_cast<uint8_t>(relative >> 8), static_cast<uint8_t>(relative)};
    cluster_.Overwrite(block.timestampAt, bytes);
    if (block.cue) {
      cues_.Add(static_cast<uint64_t>(block.timestamp), kVideoTrack, cluster,
                body.Size() + block.headAt - kClusterHeadRoom);
    }
  }
  EbmlBuffer head;
  head.PutId(kCluster);
  head.PutSize(body.Size() + cluster_.Size() - kClusterHeadRoom);
  head.PutBytes(body.Bytes());
  const size_t start = kClusterHeadRoom - head.Size();
  cluster_.Overwrite(start, head.Bytes());
  file_.Write(cluster_.Bytes().data() + start, cluster_.Size() - start);
  blocks_.clear();
  payloadBytes_ = 0;
}

bool MatroskaWriter::Finish() {
  WriteCluster();
  const uint64_t cues = file_.Position() - segmentData_;
  if (!cues_.Empty()) cues_.WriteTo(file_);
  const uint64_t end = file_.Position();
  if (!cues_.Empty()) {
    PatchUnsigned(cuesSeek_ + cuesSeekLength_ - kPatchedLength, cues);
  } else {
    // No key frame, no cues: the seek entry becomes a void element of the same length.
    EbmlBuffer filler;
    filler.PutId(kVoid);
    filler.PutSize(cuesSeekLength_ - 2);
    std::vector<uint8_t> bytes(filler.Bytes().begin(), filler.Bytes().end());
    bytes.resize(cuesSeekLength_, 0);
    Patch(cuesSeek_, bytes);
  }
  PatchUnsigned(segmentData_ - kPatchedLength, (end - segmentData_) | (uint64_t{1} << 56));
  Patch(durationValue_, EbmlFloatBytes(static_cast<double>(endNs_) / kTimestampScaleNs));
  file_.Seek(end);
  return !file_.Failed() && !cues_.Failed();
}

void MatroskaWriter::Patch(uint64_t position, const std::vector<uint8_t>& bytes) {
  file_.Seek(position);
  file_.Write(bytes.data(), bytes.size());
}

void MatroskaWriter::PatchUnsigned(uint64_t position, uint64_t value) {
  EbmlBuffer bytes;
  bytes.PutBigEndian(value, kPatchedLength);
  Patch(position, std::vector<uint8_t>(bytes.Bytes().begin(), bytes.Bytes().end()));
}

}  // namespace reelout
