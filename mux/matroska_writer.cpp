#include "mux/matroska_writer.h"

#include <algorithm>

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

bool MatroskaWriter::Fits(const PendingBlock& block) const {
  if (blocks_.empty()) return true;
  if (block.track == kVideoTrack && (block.flags & kKeyFrame)) return false;
  int64_t first = std::min(clusterFirst_, block.timestamp);
  int64_t last = std::max(clusterLast_, block.timestamp);
  return payload_.size() + block.size <= kClusterBytes && last - first <= kClusterSpan;
}

void MatroskaWriter::Add(uint64_t track, const MuxBlock& block) {
  PendingBlock pending{track, ToScale(block.timestampNs), block.flags,
                       0,     block.bytes.size(),         block.codecState.size()};
  if (!Fits(pending)) WriteCluster();
  if (blocks_.empty()) clusterFirst_ = clusterLast_ = pending.timestamp;
  clusterFirst_ = std::min(clusterFirst_, pending.timestamp);
  clusterLast_ = std::max(clusterLast_, pending.timestamp);
  pending.offset = payload_.size();
  payload_.insert(payload_.end(), block.bytes.begin(), block.bytes.end());
  payload_.insert(payload_.end(), block.codecState.begin(), block.codecState.end());
  blocks_.push_back(pending);
  endNs_ = std::max(endNs_, block.timestampNs + block.durationNs);
}

// The cluster's timestamp is its earliest block's, so that no relative timestamp is negative
// though the video's frames come in coding order.
void MatroskaWriter::WriteCluster() {
  if (blocks_.empty()) return;
  EbmlBuffer body;
  body.PutUnsigned(kClusterTimestamp, static_cast<uint64_t>(clusterFirst_));
  std::vector<BlockHeads> heads;
  uint64_t size = body.Size();
  for (const PendingBlock& block : blocks_) {
    heads.push_back(Heads(block));
    size += heads.back().Size() + block.size + block.stateSize;
  }
  const uint64_t cluster = file_.Position() - segmentData_;
  EbmlBuffer head;
  head.PutId(kCluster);
  head.PutSize(size);
  file_.Write(head.Bytes().data(), head.Size());
  file_.Write(body.Bytes().data(), body.Size());
  uint64_t relative = body.Size();
  for (size_t k = 0; k < blocks_.size(); ++k) {
    const PendingBlock& block = blocks_[k];
    if (block.track == kVideoTrack && (block.flags & kKeyFrame)) {
      cues_.Add(static_cast<uint64_t>(block.timestamp), block.track, cluster, relative);
    }
    const uint8_t* frame = payload_.data() + block.offset;
    file_.Write(heads[k].frame.Bytes().data(), heads[k].frame.Size());
    file_.Write(frame, block.size);
    file_.Write(heads[k].state.Bytes().data(), heads[k].state.Size());
    file_.Write(frame + block.size, block.stateSize);
    relative += heads[k].Size() + block.size + block.stateSize;
  }
  blocks_.clear();
  payload_.clear();
}

// A SimpleBlock; or for a block with a codec state a BlockGroup, whose Block without a
// ReferenceBlock is a key frame, and whose Block flags have no key or discardable bit.
MatroskaWriter::BlockHeads MatroskaWriter::Heads(const PendingBlock& block) const {
  const auto relative = static_cast<int16_t>(block.timestamp - clusterFirst_);
  BlockHeads heads;
  if (block.stateSize == 0) {
    PutSimpleBlockHeader(heads.frame, block.track, relative, block.flags, block.size);
    return heads;
  }
  EbmlBuffer inner;
  PutSimpleBlockHeader(inner, block.track, relative, 0, block.size, kBlock);
  heads.state.PutId(kCodecState);
  heads.state.PutSize(block.stateSize);
  heads.frame.PutId(kBlockGroup);
  heads.frame.PutSize(inner.Size() + block.size + heads.state.Size() + block.stateSize);
  heads.frame.PutBytes(inner.Bytes());
  return heads;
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
