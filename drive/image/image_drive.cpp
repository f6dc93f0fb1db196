#include "drive/image/image_drive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace reelout {

namespace {

// Plain descriptor reads put the bytes straight into the transfer buffer, with no stdio
// buffer between the kernel and it.
class SystemFiles : public ImageFiles {
 public:
  int Open(const std::filesystem::path& path) override {
#ifdef _WIN32
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    return open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  }

  void Close(int file) override {
#ifdef _WIN32
    _close(file);
#else
    close(file);
#endif
  }

  int64_t Seek(int file, int64_t offset, int whence) override {
#ifdef _WIN32
    return _lseeki64(file, offset, whence);
#else
    return lseek(file, static_cast<off_t>(offset), whence);
#endif
  }

  int64_t Read(int file, uint8_t* destination, size_t size) override {
#ifdef _WIN32
    return _read(file, destination, static_cast<unsigned>(size));
#else
    return read(file, destination, size);
#endif
  }
};

// Reads until size bytes, the end of the file or an error, as fread would.
// Returns the bytes read and whether it stopped short.
size_t ReadFully(ImageFiles& files, int file, uint8_t* destination, size_t size,
                 bool& stoppedShort) {
  size_t got = 0;
  stoppedShort = false;
  while (got < size) {
    int64_t n = files.Read(file, destination + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      stoppedShort = true;
      break;
    }
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

ImageFiles& SystemImageFiles() {
  static SystemFiles files;
  return files;
}

CImageDrive::CImageDrive(std::filesystem::path path, ImageFiles& files)
    : path_(std::move(path)), files_(&files) {}

CImageDrive::~CImageDrive() {
  Close();
}

bool CImageDrive::Open() {
  if (file_ >= 0) return true;
  if (path_.empty()) return false;
  file_ = files_->Open(path_);
  if (file_ < 0) return false;
  int64_t end = files_->Seek(file_, 0, SEEK_END);
  fileSectors_ = end < 0 ? 0 : static_cast<uint64_t>(end) / kSectorSize;
  position_ = kUnknownPosition;
  return true;
}

void CImageDrive::Close() {
  if (file_ >= 0) files_->Close(file_);
  file_ = -1;
  fileSectors_ = 0;
  position_ = kUnknownPosition;
}

std::unique_ptr<CDiscDrive> CImageDrive::OpenAnother() const {
  return std::make_unique<CImageDrive>(path_, *files_);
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

size_t CImageDrive::ReadAt(uint8_t* destination, uint64_t offset, size_t size) {
  // Sequential reads, the common case, need no seek: the position is where the last read ended.
  if (position_ != offset) {
    position_ = kUnknownPosition;
    if (files_->Seek(file_, static_cast<int64_t>(offset), SEEK_SET) !=
        static_cast<int64_t>(offset)) {
      return 0;
    }
  }
  bool stoppedShort = false;
  size_t got = ReadFully(*files_, file_, destination, size, stoppedShort);
  // After an error or the end of the file the position is not trusted; the next read seeks.
  position_ = stoppedShort ? kUnknownPosition : offset + got;
  return got;
}

const uint8_t* CImageDrive::ReadInto(uint8_t* own, uint8_t* lent, uint32_t lba, uint32_t count) {
  if (count == 0) return own;
  if (!Open()) {
    CountUnread(lba, count);
    return own;
  }
  uint8_t* destination = lent ? lent : own;
  // The image may have shrunk since it was opened: what the read delivers decides, and only
  // whole sectors of it are data.
  uint64_t onImage = uint64_t{lba} < fileSectors_ ? fileSectors_ - lba : 0;
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(count, onImage)) * kSectorSize;
  size_t got = wanted > 0 ? ReadAt(destination, uint64_t{lba} * kSectorSize, wanted) : 0;
  auto delivered = static_cast<uint32_t>(got / kSectorSize);
  std::memset(destination + size_t{delivered} * kSectorSize, 0,
              size_t{count - delivered} * kSectorSize);
  if (delivered < count) CountUnread(lba + delivered, count - delivered);
  return destination;
}

const uint8_t* CImageDrive::ReadSector(uint32_t lba) {
  return ReadInto(sectorBuffer_.data(), nullptr, lba, 1);
}

const uint8_t* CImageDrive::Read32Sectors(uint32_t lba) {
  return ReadInto(read32Buffer_.data(), lent32_, lba, kMaxSectorsPerRead);
}

const uint8_t* CImageDrive::ReadSectors(uint32_t lba, uint32_t count) {
  // Only the low 8 bits travel in the command, and the buffer holds 32 sectors.
  count &= 0xFF;
  if (count > kMaxSectorsPerRead) {
    CountUnread(lba, count);
    return readSectorsBuffer_.data();
  }
  return ReadInto(readSectorsBuffer_.data(), lentSectors_, lba, count);
}

const uint8_t* CImageDrive::ReadSectorsInto(uint8_t* destination, uint32_t lba, uint32_t count) {
  // Each read lends destination to its own operation only, so a pointer that another
  // operation returned meanwhile still holds that operation's sectors.
  uint8_t*& lent = count == kMaxSectorsPerRead ? lent32_ : lentSectors_;
  lent = destination;
  const uint8_t* sectors = CDiscDrive::ReadSectorsInto(destination, lba, count);
  lent = nullptr;
  return sectors;
}

uint32_t CImageDrive::GetCapacity() {
  if (!Open()) return 0;
  return fileSectors_ > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(fileSectors_);
}

}  // namespace reelout
