#pragma once
// A disc image file standing in for a drive: any file of 2048-byte sectors.

#include <cstdint>
#include <filesystem>
#include <string>

#include "drive/disc_drive.h"
#include "drive/transfer_buffer.h"

namespace reelout {

// The file calls an image drive makes, behind a seam so that an image can be held in memory.
// The system's own are plain descriptor calls.
class ImageFiles {
 public:
  virtual ~ImageFiles() = default;
  // A descriptor for reading, or -1.
  virtual int Open(const std::filesystem::path& path) = 0;
  virtual void Close(int file) = 0;
  // The new position, or -1.
  virtual int64_t Seek(int file, int64_t offset, int whence) = 0;
  // The bytes read, 0 at the end of the file, or -1 with errno set.
  virtual int64_t Read(int file, uint8_t* destination, size_t size) = 0;
};

ImageFiles& SystemImageFiles();

class CImageDrive : public CDiscDrive {
 public:
  explicit CImageDrive(std::filesystem::path path = {}, ImageFiles& files = SystemImageFiles());
  ~CImageDrive() override;
  CImageDrive(const CImageDrive&) = delete;
  CImageDrive& operator=(const CImageDrive&) = delete;

  bool IsReady() override;
  const uint8_t* ReadSector(uint32_t lba) override;
  const uint8_t* Read32Sectors(uint32_t lba) override;
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override;
  uint32_t GetCapacity() override;
  // Reads straight into destination, with no copy behind the kernel's. It goes through the
  // virtual reads above with destination standing in for that read's own buffer, so a drive
  // built on this one that reshapes those reads (loses sectors, reads at a drive's pace)
  // reshapes these too.
  const uint8_t* ReadSectorsInto(uint8_t* destination, uint32_t lba, uint32_t count) override;
  // A plain image drive over the same file: a file is read by any number of readers at once.
  std::unique_ptr<CDiscDrive> OpenAnother() const override;
  bool IsImageFile() const override { return true; }

  // Chooses another image; the old one is closed. Returns whether the new one opened.
  bool SelectImage(const std::filesystem::path& path);
  const std::filesystem::path& ImagePath() const { return path_; }

 private:
  bool Open();
  void Close();
  // Reads count sectors into the read's buffer, own or lent: zeros for the sectors the image
  // does not deliver. When the image does not open, returns own as it was; else the buffer read.
  const uint8_t* ReadInto(uint8_t* own, uint8_t* lent, uint32_t lba, uint32_t count);
  // Reads size bytes from offset, or fewer at the end of the file or on an error.
  size_t ReadAt(uint8_t* destination, uint64_t offset, size_t size);

  static constexpr uint64_t kUnknownPosition = UINT64_MAX;

  std::filesystem::path path_;
  ImageFiles* files_;
  int file_ = -1;
  uint64_t fileSectors_ = 0;
  // Where the file's own position is, so that a read following the last one needs no seek.
  uint64_t position_ = kUnknownPosition;
  SectorBuffer sectorBuffer_;
  MultiSectorBuffer read32Buffer_;
  MultiSectorBuffer readSectorsBuffer_;
  // The caller's buffer that stands in for Read32Sectors' or ReadSectors' own during
  // ReadSectorsInto; null otherwise.
  uint8_t* lent32_ = nullptr;
  uint8_t* lentSectors_ = nullptr;
};

}  // namespace reelout
