#pragma once
// Mastering the game's movie layout into (sparse) disc images: frame records, frame indexes,
// the volume descriptor.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace reelout::mkdisc {

// The 16-byte header of a frame record, as the game stores it.
struct RecordFields {
  bool isPredicted = false;
  uint8_t intraQuant = 8;
  uint8_t predQuant = 8;
  uint8_t widthMb = 40;
  uint8_t heightMb = 28;
  uint8_t dcPrecisionFlag = 0;
};

// Header, picture data, then the audio chunk (audioOffset = picture size).
std::vector<uint8_t> BuildFrameRecord(const RecordFields& fields, std::span<const uint8_t> picture,
                                      std::span<const uint8_t> audioChunk);

using Records = std::vector<std::vector<uint8_t>>;

// The bytes of a movie from its start sector on: index sectors, then the records back to back.
std::vector<uint8_t> BuildMovieBytes(const Records& records);
// The same for an index given directly (sizes need not match any record bytes).
std::vector<uint8_t> BuildIndexSectors(const std::vector<uint32_t>& sizes);

class DiscImage {
 public:
  DiscImage() = default;
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  // A sparse file of sectorCount sectors whose primary volume descriptor carries volumeId
  // (padded with spaces to 32 characters, as ISO 9660 stores it). An empty volumeId leaves
  // sector 16 zero.
  bool Create(const std::filesystem::path& path, uint32_t sectorCount, const std::string& volumeId);
  // Writes bytes from the start of sector lba on; false on any failure.
  bool Write(uint32_t lba, std::span<const uint8_t> bytes);
  bool WriteMovie(uint32_t startSector, const Records& records);
  bool Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace reelout::mkdisc
