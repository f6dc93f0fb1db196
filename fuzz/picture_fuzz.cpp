// The picture rewrite, driven as the engine drives it: records with their header fields from
// the input, intra and predicted in any order and of any size, each in a buffer of exactly its
// size and the reader's padding (so that AddressSanitizer stops any read past them); then the
// end of the movie and a check of the whole stream.
//
// Input: one byte of options (bit 0 PAL, bit 1 the DC precision carried in from an earlier
// movie), then records, each a 16-bit little-endian size and that many bytes (16-byte header,
// then picture data).

#include <algorithm>
#include <cstring>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "fuzz/output_bytes.h"
#include "fuzz/picture_budget.h"
#include "fuzz/stream_check.h"
#include "video/video_rewriter.h"

namespace reelout::fuzz {
namespace {

constexpr uint32_t kMaxRecords = 48;
// The largest picture needs some 16 KiB of input.
constexpr int kMacroblockCap = 131 * 131;
constexpr int kMacroblocksPerKiB = 1024;

void RewriteRecord(VideoRewriter& video, std::span<const uint8_t> bytes, uint32_t k) {
  uint32_t size = std::max(static_cast<uint32_t>(bytes.size()), kRecordHeaderSize);
  std::unique_ptr<uint8_t[]> record(new uint8_t[size + kReadPadding]());
  if (!bytes.empty()) std::memcpy(record.get(), bytes.data(), bytes.size());
  const uint8_t* end = record.get() + size;
  video.bitReader.StartReading(record.get() + kRecordHeaderSize, 0, end);
  video.SequencePicture(RecordPictureFields(record.get()), k);
}

// A movie of one 10-bit intra record, so that the next movie starts with the DC precision
// that an earlier movie left behind.
void LeaveTenBitPrecision(VideoRewriter& video) {
  OutputFile videoFile, pendingFile;
  videoFile.CreateTemporary(fuzz::kInMemory);
  pendingFile.CreateTemporary(fuzz::kInMemory);
  video.StartMovie(videoFile, pendingFile, false);
  uint8_t record[kRecordHeaderSize] = {};
  record[11] = record[12] = 1;
  record[15] = 1;
  RewriteRecord(video, record, 0);
  video.FinishVideo(1);
}

}  // namespace
}  // namespace reelout::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace reelout;
  fuzz::FuzzInput input(data, size);
  uint8_t options = input.Byte();
  VideoRewriter video;
  video.SetDiagnostics(fuzz::DiscardedStream(), fuzz::DiscardedStream());
  if (options & 2) fuzz::LeaveTenBitPrecision(video);
  OutputFile videoFile, pendingFile;
  videoFile.CreateTemporary(fuzz::kInMemory);
  pendingFile.CreateTemporary(fuzz::kInMemory);
  video.StartMovie(videoFile, pendingFile, options & 1);
  uint32_t records = 0;
  int budget = fuzz::MacroblockBudget(size, fuzz::kMacroblocksPerKiB, fuzz::kMacroblockCap);
  while (!input.Empty() && records < fuzz::kMaxRecords) {
    std::span<const uint8_t> record = input.Bytes(input.Little16());
    budget -= fuzz::PictureMacroblocks(record);
    if (budget < 0) break;
    fuzz::RewriteRecord(video, record, records++);
  }
  video.FinishVideo(records);
  std::vector<uint8_t> stream = fuzz::OutputBytes(videoFile);
  std::string error = fuzz::CheckVideoStream(stream, true);
  if (!error.empty()) fuzz::Fail("%s", error.c_str());
  return 0;
}
