/*
 * Lays out movies as the game stores them and writes them into an image file at sector positions.
 * Each frame becomes one record, the record sizes form an index that ends with a zero, and index
 * and records go to the movie's start sector in one write. DiscImage owns the open file: Create
 * has to open it before Write can do anything, and Close reports whether the buffered data reached
 * it.
 */
#include "tools/mkdisc/disc_image.h"

#include <algorithm>
#include <cstring>

#include "drive/disc_drive.h"

namespace reelout::mkdisc {

namespace {

void Store32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr size_t kFirstIndexOffset = 128;
constexpr size_t kFirstSectorSizes = (kSectorSize - kFirstIndexOffset) / 4;  // 480
constexpr size_t kSizesPerSector = kSectorSize / 4;                          // 512

}  // namespace

std::vector<uint8_t> BuildFrameRecord(const RecordFields& fields, std::span<const uint8_t> picture,
                                      std::span<const uint8_t> audioChunk) {
  // The vector starts zeroed, so header bytes 4 to 7, 13 and 14, which are not set below, stay
  // zero.
  std::vector<uint8_t> record(16 + picture.size() + audioChunk.size());
  Store32(record.data(), static_cast<uint32_t>(picture.size()));
  record[8] = fields.isPredicted ? 1 : 0;
  record[9] = fields.intraQuant;
  record[10] = fields.predQuant;
  record[11] = fields.widthMb;
  record[12] = fields.heightMb;
  record[15] = fields.dcPrecisionFlag;
  std::copy(picture.begin(), picture.end(), record.begin() + 16);
  std::copy(audioChunk.begin(), audioChunk.end(), record.begin() + 16 + picture.size());
  return record;
}

std::vector<uint8_t> BuildIndexSectors(const std::vector<uint32_t>& sizes) {
  // The terminating zero needs a slot of its own.
  size_t slots = sizes.size() + 1;
  size_t sectors = 1;
  // With 479 sizes the 480 slots just fill the first sector; 480 sizes need a second one, whose
  // first slot holds the zero.
  if (slots > kFirstSectorSizes) {
    sectors += (slots - kFirstSectorSizes + kSizesPerSector - 1) / kSizesPerSector;
  }
  std::vector<uint8_t> bytes(sectors * kSectorSize, 0);
  for (size_t i = 0; i < sizes.size(); ++i) {
    size_t offset = i < kFirstSectorSizes ? kFirstIndexOffset + 4 * i
                                          : kSectorSize + 4 * (i - kFirstSectorSizes);
    Store32(bytes.data() + offset, sizes[i]);
  }
  return bytes;
}

std::vector<uint8_t> BuildMovieBytes(const Records& records) {
  std::vector<uint32_t> sizes;
  for (const auto& record : records) sizes.push_back(static_cast<uint32_t>(record.size()));
  std::vector<uint8_t> bytes = BuildIndexSectors(sizes);
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

DiscImage::~DiscImage() {
  Close();
}

bool DiscImage::Create(const std::filesystem::path& path, uint32_t sectorCount,
                       const std::string& volumeId) {
  Close();
  // Mode wb+ empties an existing file, so the resize below leaves zeros throughout.
  file_ = std::fopen(path.c_str(), "wb+");
  if (!file_) return false;
  std::error_code error;
  // Sized without writing: the file stays sparse, costing only the bytes written later.
  std::filesystem::resize_file(path, uint64_t{sectorCount} * kSectorSize, error);
  if (error) return false;
  if (volumeId.empty()) return true;
  std::vector<uint8_t> descriptor(kSectorSize, 0);
  descriptor[0] = 1;
  std::memcpy(descriptor.data() + 1, "CD001", 5);
  descriptor[6] = 1;
  std::memset(descriptor.data() + 40, ' ', 32);
  std::memcpy(descriptor.data() + 40, volumeId.data(), std::min<size_t>(volumeId.size(), 32));
  return Write(16, descriptor);
}

bool DiscImage::Write(uint32_t lba, std::span<const uint8_t> bytes) {
  if (!file_) return false;
  // The product is formed in 64 bits: from sector 2097152 on, the byte offset no longer fits in
  // 32.
  if (fseeko(file_, static_cast<off_t>(uint64_t{lba} * kSectorSize), SEEK_SET) != 0) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool DiscImage::WriteMovie(uint32_t startSector, const Records& records) {
  return Write(startSector, BuildMovieBytes(records));
}

// fclose flushes what fwrite buffered, so a full disk may show up only here. The pointer is
// cleared even on failure, so a second call, such as the destructor's, does nothing and returns
// true.
bool DiscImage::Close() {
  if (!file_) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

}  // namespace reelout::mkdisc
