#pragma once
// A disc image file standing in for a drive: any file of 2048-byte sectors.

#include <cstdio>
#include <filesystem>
#include <string>

#include "drive/disc_drive.h"
#include "drive/transfer_buffer.h"

namespace reelout {

class CImageDrive : public CDiscDrive {
 public:
  explicit CImageDrive(std::filesystem::path path = {});
  ~CImageDrive() override;
  CImageDrive(const CImageDrive&) = delete;
  CImageDrive& operator=(const CImageDrive&) = delete;

  bool IsReady() override;
  const uint8_t* ReadSector(uint32_t lba) override;
  const uint8_t* Read32Sectors(uint32_t lba) override;
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override;
  uint32_t GetCapacity() override;

  // Chooses another image; the old one is closed. Returns whether the new one opened.
  bool SelectImage(const std::filesystem::path& path);
  const std::filesystem::path& ImagePath() const { return path_; }

 private:
  bool Open();
  void Close();
  // Reads count sectors into destination: zeros for the sectors the image does not deliver,
  // and destination left untouched when the image does not open.
  void ReadInto(uint8_t* destination, uint32_t lba, uint32_t count);

  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  uint64_t fileSectors_ = 0;
  SectorBuffer sectorBuffer_;
  MultiSectorBuffer read32Buffer_;
  MultiSectorBuffer readSectorsBuffer_;
};

}  // namespace reelout
