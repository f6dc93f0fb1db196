#include "drive/image/image_drive.h"

#include <algorithm>
#include <cstring>

namespace reelout {

namespace {

std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

bool SeekTo(std::FILE* file, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

uint64_t FileLength(std::FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
  long long end = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return 0;
  off_t end = ftello(file);
#endif
  return end < 0 ? 0 : static_cast<uint64_t>(end);
}

}  // namespace

CImageDrive::CImageDrive(std::filesystem::path path) : path_(std::move(path)) {}

CImageDrive::~CImageDrive() {
  Close();
}

bool CImageDrive::Open() {
  if (file_) return true;
  if (path_.empty()) return false;
  file_ = OpenForReading(path_);
  if (!file_) return false;
  // The transfer buffers are ours; stdio's own buffer would only add a copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  fileSectors_ = FileLength(file_) / kSectorSize;
  return true;
}

void CImageDrive::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  fileSectors_ = 0;
}

bool CImageDrive::SelectImage(const std::filesystem::path& path) {
  Close();
  path_ = path;
  return Open();
}

bool CImageDrive::IsReady() {
  // Opened afresh each time, so an image that appears or changes between jobs is seen.
  Close();
  return Open();
}

void CImageDrive::ReadInto(uint8_t* destination, uint32_t lba, uint32_t count) {
  if (count == 0) return;
  if (!Open()) {
    CountUnread(lba, count);
    return;
  }
  // The image may have shrunk since it was opened: what fread delivers decides, and only
  // whole sectors of it are data.
  uint64_t onImage = uint64_t{lba} < fileSectors_ ? fileSectors_ - lba : 0;
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, onImage)) * kSectorSize;
  size_t got = 0;
  if (wanted > 0 && SeekTo(file_, uint64_t{lba} * kSectorSize)) {
    got = std::fread(destination, 1, wanted, file_);
  }
  auto delivered = static_cast<uint32_t>(got / kSectorSize);
  std::memset(destination + size_t{delivered} * kSectorSize, 0,
              size_t{count - delivered} * kSectorSize);
  if (delivered < count) CountUnread(lba + delivered, count - delivered);
}

const uint8_t* CImageDrive::ReadSector(uint32_t lba) {
  ReadInto(sectorBuffer_.data(), lba, 1);
  return sectorBuffer_.data();
}

const uint8_t* CImageDrive::Read32Sectors(uint32_t lba) {
  ReadInto(read32Buffer_.data(), lba, kMaxSectorsPerRead);
  return read32Buffer_.data();
}

const uint8_t* CImageDrive::ReadSectors(uint32_t lba, uint32_t count) {
  // Only the low 8 bits travel in the command, and the buffer holds 32 sectors.
  count &= 0xFF;
  if (count > kMaxSectorsPerRead) {
    CountUnread(lba, count);
    return readSectorsBuffer_.data();
  }
  ReadInto(readSectorsBuffer_.data(), lba, count);
  return readSectorsBuffer_.data();
}

uint32_t CImageDrive::GetCapacity() {
  if (!Open()) return 0;
  return fileSectors_ > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(fileSectors_);
}

}  // namespace reelout
