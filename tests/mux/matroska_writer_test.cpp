// The segment as the writer lays it out, read back element by element: every block where its
// cluster's timestamp and its own say, and every cue pointing at its key frame.

#include "mux/matroska_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

using Bytes = std::vector<uint8_t>;

// Holds offsets into the file, not bytes, so it is meaningful only together with the same Bytes it
// was read from.
struct Element {
  uint32_t id = 0;
  size_t data = 0, size = 0;  // where its data starts, and its length
};

// The EBML element at `at`: its ID with the length marker, its size without.
Element ReadElement(const Bytes& file, size_t at) {
  // The length of an ID or a size is the number of leading zero bits in its first byte plus one:
  // 0xA3 gives 1, 0x40 gives 2, 0x18 gives 4. The search ends at 8 even when no bit is set.
  auto length = [&](size_t from) {
    int n = 1;
    while (n < 8 && !(file.at(from) & (0x80 >> (n - 1)))) ++n;
    return n;
  };
  Element element;
  int idLength = length(at);
  // The marker bit stays in the ID, as it does in the constants, so 18 53 80 67 reads as
  // 0x18538067.
  for (int k = 0; k < idLength; ++k) element.id = (element.id << 8) | file.at(at + k);
  int sizeLength = length(at + idLength);
  // The mask takes off the marker and the zeros before it: for 40 7F the length is 2, 0x40 & 0x3F
  // is 0, and the next byte makes the size 127. Reads go through at(), so a damaged length throws
  // instead of running past the file.
  uint64_t size = file.at(at + idLength) & (0xFF >> sizeLength);
  for (int k = 1; k < sizeLength; ++k) size = (size << 8) | file.at(at + idLength + k);
  element.data = at + idLength + sizeLength;
  element.size = static_cast<size_t>(size);
  return element;
}

// Big-endian, with the width taken from the element: 0F 42 40 is 1000000, and an element without
// data reads as 0.
uint64_t ReadUnsigned(const Bytes& file, const Element& element) {
  uint64_t value = 0;
  for (size_t k = 0; k < element.size; ++k) value = (value << 8) | file.at(element.data + k);
  return value;
}

// The children of a master element.
std::vector<Element> Children(const Bytes& file, const Element& parent) {
  std::vector<Element> children;
  // Each child starts where the one before it ends, so a wrong size anywhere shifts everything
  // after it and shows up as wrong IDs or an exception.
  for (size_t at = parent.data; at < parent.data + parent.size;) {
    children.push_back(ReadElement(file, at));
    at = children.back().data + children.back().size;
  }
  return children;
}

// Returns the first match, or null. The pointer goes into the vector passed in, so it lasts no
// longer than that vector.
const Element* Find(const std::vector<Element>& elements, uint32_t id) {
  for (const Element& element : elements) {
    if (element.id == id) return &element;
  }
  return nullptr;
}

struct ReadBlock {
  uint64_t track;
  int64_t timestamp;  // absolute, in milliseconds
  uint8_t flags;
};

class MatroskaLayout : public ::testing::Test {
 protected:
  // Writes the blocks (track, milliseconds, flags, bytes) and reads the file back.
  Bytes Write(const std::vector<std::tuple<uint64_t, int64_t, uint8_t, size_t>>& blocks) {
    OutputFile file;
    EXPECT_TRUE(file.Create(temp_ / "test.mkv"));
    // Declared after the file it writes to, so it is destroyed first.
    MatroskaWriter writer(file);
    MovieTracks tracks;
    tracks.video.codecPrivate = {0, 0, 1, 0xB3};
    tracks.video.pixelWidth = tracks.video.displayWidth = 64;
    tracks.video.pixelHeight = tracks.video.displayHeight = 48;
    tracks.pcm = {48000, 2, 16, 0};
    EXPECT_TRUE(writer.Begin("Test", tracks));
    for (const auto& [track, ms, flags, size] : blocks) {
      // The payload is the low byte of the time repeated; the tests here look at headers and
      // sizes, not at payloads.
      Bytes payload(size, static_cast<uint8_t>(ms));
      // Times go in as nanoseconds and come back as milliseconds. Every block lasts 1 ms, which
      // the Duration check relies on.
      writer.Add(track, MuxBlock{payload, ms * 1000000, 1000000, flags, {}});
    }
    // Finish comes before Close, since it still writes to the file; the reading stream is opened
    // only after both.
    EXPECT_TRUE(writer.Finish());
    EXPECT_TRUE(file.Close());
    std::ifstream in(temp_ / "test.mkv", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Every block of every cluster, and the segment's children.
  static std::vector<ReadBlock> Blocks(const Bytes& file, std::vector<Element>& segment,
                                       size_t& segmentData) {
    Element header = ReadElement(file, 0);
    // The segment follows the EBML header directly and must reach exactly to the end of the file.
    Element top = ReadElement(file, header.data + header.size);
    EXPECT_EQ(top.id, matroska::kSegment);
    EXPECT_EQ(top.data + top.size, file.size()) << "the segment's size is patched";
    // Seek and cue positions count from here, the first byte after the segment's own ID and size.
    segmentData = top.data;
    segment = Children(file, top);
    std::vector<ReadBlock> blocks;
    for (const Element& cluster : segment) {
      if (cluster.id != matroska::kCluster) continue;
      std::vector<Element> children = Children(file, cluster);
      // The timestamp has to be the first child, because the time of every block in the cluster is
      // relative to it.
      EXPECT_EQ(children.at(0).id, matroska::kClusterTimestamp);
      auto base = static_cast<int64_t>(ReadUnsigned(file, children[0]));
      for (const Element& block : children) {
        if (block.id == matroska::kClusterTimestamp) continue;
        // A block in a group is wrapped one level deeper and is the group's first child; from
        // there both kinds have the same header.
        const Element inner =
            block.id == matroska::kBlockGroup ? Children(file, block).at(0) : block;
        // The two bytes after the track number are a signed offset. Without the cast to 16 bits,
        // FF FE would read as 65534 instead of -2, and the check below could never fail.
        auto relative =
            static_cast<int16_t>((file.at(inner.data + 1) << 8) | file.at(inner.data + 2));
        EXPECT_GE(relative, 0) << "no block before its cluster's timestamp";
        // The track number is coded like a size, so 0x81 is track 1 once the marker is masked off.
        // This and the fixed offsets hold for one-byte track numbers, such as the 1 and 2 used
        // here.
        blocks.push_back({file.at(inner.data) & 0x7Fu, base + relative, file.at(inner.data + 3)});
      }
    }
    return blocks;
  }

  testing::TempDir temp_;
};

TEST_F(MatroskaLayout, BlocksKeepTheirTimestampsAcrossClusters) {
  using matroska::kDiscardable;
  using matroska::kKeyFrame;
  // Coding order (a key frame, then pictures shown before it), sound, and a span of sound
  // longer than a cluster's timestamps reach.
  std::vector<std::tuple<uint64_t, int64_t, uint8_t, size_t>> input = {
      {1, 67, kKeyFrame, 300},    {1, 0, kDiscardable, 200},  {2, 0, kKeyFrame, 100},
      {1, 33, kDiscardable, 150}, {1, 200, kKeyFrame, 20000}, {1, 100, kDiscardable, 10}};
  // Fifteen sound blocks from 40 to 98040 ms. The cluster opened by the key frame at 200 ms also
  // holds times from 40 ms on, and an offset reaches 32767 ms, so 28040 still fits and 35040 opens
  // a third cluster; 70040 opens the fourth.
  for (int64_t ms = 40; ms <= 100000; ms += 7000) input.emplace_back(2, ms, kKeyFrame, 50);
  Bytes file = Write(input);
  std::vector<Element> segment;
  size_t segmentData = 0;
  std::vector<ReadBlock> blocks = Blocks(file, segment, segmentData);
  // Fatal, because the loop below indexes the blocks by the input's length.
  ASSERT_EQ(blocks.size(), input.size());
  // A cluster for each key frame, and more for the sound beyond a cluster's reach.
  EXPECT_EQ(std::count_if(segment.begin(), segment.end(),
                          [](const Element& e) { return e.id == matroska::kCluster; }),
            4);
  // Blocks must come back in the order they were added, which is coding order, even where times
  // step backwards as from 67 to 0.
  for (size_t k = 0; k < input.size(); ++k) {
    EXPECT_EQ(blocks[k].track, std::get<0>(input[k])) << k;
    EXPECT_EQ(blocks[k].timestamp, std::get<1>(input[k])) << k;
    EXPECT_EQ(blocks[k].flags, std::get<2>(input[k])) << k;
  }
}

TEST_F(MatroskaLayout, SeekHeadAndCuesPointAtWhatTheyName) {
  using matroska::kKeyFrame;
  // The 70000-byte frame gives its cluster a three-byte size while the first cluster needs two, so
  // the positions are tested behind cluster heads of different lengths.
  Bytes file = Write({{1, 0, kKeyFrame, 100},
                      {2, 0, kKeyFrame, 100},
                      {1, 33, 0, 100},
                      {1, 67, kKeyFrame, 70000},
                      {1, 100, kKeyFrame, 100}});
  std::vector<Element> segment;
  size_t segmentData = 0;
  std::vector<ReadBlock> blocks = Blocks(file, segment, segmentData);
  const Element* seekHead = Find(segment, matroska::kSeekHead);
  ASSERT_NE(seekHead, nullptr);
  for (const Element& seek : Children(file, *seekHead)) {
    std::vector<Element> fields = Children(file, seek);
    // The SeekID's data is the target's ID with its marker, so read as a number it equals what
    // ReadElement returns.
    uint64_t id = ReadUnsigned(file, *Find(fields, matroska::kSeekId));
    uint64_t position = ReadUnsigned(file, *Find(fields, matroska::kSeekPosition));
    EXPECT_EQ(ReadElement(file, segmentData + position).id, id);
  }
  const Element* cues = Find(segment, matroska::kCues);
  ASSERT_NE(cues, nullptr);
  std::vector<int64_t> cueTimes;
  for (const Element& point : Children(file, *cues)) {
    std::vector<Element> fields = Children(file, point);
    std::vector<Element> where = Children(file, *Find(fields, matroska::kCueTrackPositions));
    const uint64_t cluster = ReadUnsigned(file, *Find(where, matroska::kCueClusterPosition));
    const uint64_t relative = ReadUnsigned(file, *Find(where, matroska::kCueRelativePosition));
    const Element clusterElement = ReadElement(file, segmentData + cluster);
    EXPECT_EQ(clusterElement.id, matroska::kCluster);
    // Two bases are in play: the cluster's position counts from the segment's data, the block's
    // from the cluster's data, after the cluster's ID and size.
    const Element block = ReadElement(file, clusterElement.data + relative);
    EXPECT_EQ(block.id, matroska::kSimpleBlock);
    EXPECT_EQ(file.at(block.data + 3) & kKeyFrame, kKeyFrame);
    cueTimes.push_back(static_cast<int64_t>(ReadUnsigned(file, *Find(fields, matroska::kCueTime))));
  }
  // One cue for each video key frame; the sound block at 0 ms carries the key flag too but gets
  // none.
  EXPECT_EQ(cueTimes, (std::vector<int64_t>{0, 67, 100}));
  const Element info = *Find(segment, matroska::kInfo);
  // The element is copied because the list of children is a temporary that is gone after this
  // statement.
  const Element duration = *Find(Children(file, info), matroska::kDuration);
  // The last block starts at 100 ms and lasts 1 ms, so the duration is 101.0, stored as an
  // eight-byte float.
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(duration.data),
                  file.begin() + static_cast<std::ptrdiff_t>(duration.data + 8)),
            EbmlFloatBytes(101.0));
}

// Cluster sizes coded in 1 to 4 bytes, the last cluster split where it would pass 4 MiB: each
// cluster's head is as long as its size needs, and its blocks follow it whole.
TEST_F(MatroskaLayout, ClustersOfEverySizeHoldTheirBlocks) {
  using matroska::kKeyFrame;
  // The four video key frames each open a cluster. The fifth comes from the 2 MiB frame: it isn't
  // a key frame, but added to the 3 MiB before it the cluster would pass 4 MiB.
  std::vector<std::tuple<uint64_t, int64_t, uint8_t, size_t>> input = {
      {1, 0, kKeyFrame, 10},      {1, 33, kKeyFrame, 1000},     {2, 40, kKeyFrame, 100},
      {1, 67, kKeyFrame, 100000}, {1, 100, kKeyFrame, 3 << 20}, {1, 133, 0, 2 << 20},
      {2, 140, kKeyFrame, 100}};
  Bytes file = Write(input);
  std::vector<Element> segment;
  size_t segmentData = 0;
  std::vector<ReadBlock> blocks = Blocks(file, segment, segmentData);
  std::vector<uint64_t> clusterSizes;
  for (const Element& element : segment) {
    if (element.id == matroska::kCluster) clusterSizes.push_back(element.size);
  }
  ASSERT_EQ(clusterSizes.size(), 5u);
  std::vector<int> lengths;
  // The lengths are worked out from the sizes read. Three bytes reach 2^21 - 2 = 2097150, so even
  // the 2 MiB cluster, at 2097152 and more, needs four.
  for (uint64_t size : clusterSizes) lengths.push_back(EbmlSizeLength(size));
  EXPECT_EQ(lengths, (std::vector<int>{1, 2, 3, 4, 4}));
  ASSERT_EQ(blocks.size(), input.size());
  for (size_t k = 0; k < input.size(); ++k) {
    EXPECT_EQ(blocks[k].timestamp, std::get<1>(input[k])) << k;
  }
}

}  // namespace
}  // namespace reelout
