#include "io/output_file.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace reelout {

namespace {

// How many temporary names are tried beside one final name before giving up.
constexpr int kStagingNames = 100;

std::FILE* OpenFile(const std::filesystem::path& path) {
#ifdef _WIN32
  // The wide API, so names in any script work whatever the system code page.
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

// Creates path for writing only if nothing stands there, not even a link: a file planted
// under the temporary name is never written through.
std::FILE* CreateExclusively(const std::filesystem::path& path) {
#ifdef _WIN32
  // _O_EXCL is CREATE_NEW: it fails on any existing name, links included.
  int fd = -1;
  if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0) {
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
#else
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
#endif
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

std::filesystem::path StagingName(const std::filesystem::path& path, int attempt) {
  std::filesystem::path name = path;
  if (attempt > 0) {
    name += ".";
    name += std::to_string(attempt);
  }
  name += ".part";
  return name;
}

bool SeekFile(std::FILE* file, uint64_t position) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

std::string DisplayName(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

OutputFile::OutputFile() : buffer_(new uint8_t[kBufferSize]) {}

OutputFile::~OutputFile() {
  Reset();
}

bool OutputFile::Create(const std::filesystem::path& path) {
  Close();
  path_ = path;
  name_ = DisplayName(path);
  failed_ = false;
  file_ = OpenFile(path);
  if (!file_) {
    // Whatever stands at that path is not ours: Remove must leave it alone.
    path_.clear();
    failed_ = true;
    return false;
  }
  // Our own buffer does the batching; a second one in stdio would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

bool OutputFile::CreateStaged(const std::filesystem::path& path) {
  Reset();
  name_ = DisplayName(path);
  std::error_code error;
  // A folder of that name would refuse the final rename: say so now, not after the movie.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
    for (int attempt = 0; attempt < kStagingNames && !file_; ++attempt) {
      stagingPath_ = StagingName(path, attempt);
      file_ = CreateExclusively(stagingPath_);
    }
  }
  if (!file_) {
    stagingPath_.clear();
    failed_ = true;
    return false;
  }
  path_ = path;
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

bool OutputFile::Commit() {
  bool closed = Close();
  if (stagingPath_.empty()) return closed;
  if (!closed || Injected() || !ReplaceFile(stagingPath_, path_)) {
    failed_ = true;
    Remove();
    return false;
  }
  stagingPath_.clear();
  return true;
}

bool OutputFile::CreateTemporary(size_t memoryBound) {
  Close();
  path_.clear();
  name_ = "temporary file";
  failed_ = false;
  memoryBound_ = memoryBound;
  if (memoryBound != 0) return true;  // the file waits until the memory is full
  file_ = std::tmpfile();
  if (!file_) {
    failed_ = true;
    return false;
  }
  // As for Create: our buffer batches the writes, and reads come back in large blocks.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void OutputFile::Fail() {
  failed_ = true;
  used_ = 0;
}

// Moves the bytes held in memory to the temporary file, created the first time, when they
// would grow past the bound to `needed`; false when that file cannot be made or written.
bool OutputFile::Spill(size_t needed) {
  if (needed <= memoryBound_) return true;
  if (!file_) {
    file_ = std::tmpfile();
    if (!file_) return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  spilled_ = true;
  bool written = SeekFile(file_, 0) &&
                 (memory_.empty() ||
                  std::fwrite(memory_.data(), 1, memory_.size(), file_) == memory_.size()) &&
                 SeekFile(file_, filePosition_);
  memory_.clear();
  return written;
}

void OutputFile::FlushBuffer() {
  if (used_ == 0) return;
  if (InMemory() && !failed_) {
    auto at = static_cast<size_t>(filePosition_);
    if (!Spill(std::max(memory_.size(), at + used_))) {
      Fail();
      return;
    }
    if (InMemory()) {
      if (at == memory_.size()) {
        // The usual case, bytes at the end: appended, with no zeros written first.
        memory_.insert(memory_.end(), buffer_.get(), buffer_.get() + used_);
      } else {
        if (at + used_ > memory_.size()) memory_.resize(at + used_);
        std::memcpy(memory_.data() + at, buffer_.get(), used_);
      }
      filePosition_ += used_;
      end_ = std::max(end_, filePosition_);
      used_ = 0;
      return;
    }
  }
  size_t size = used_;
  used_ = 0;
  WriteThrough(buffer_.get(), size);
}

void OutputFile::WriteThrough(const uint8_t* data, size_t size) {
  if (!file_ || failed_ || Injected() || std::fwrite(data, 1, size, file_) != size) {
    Fail();
    return;
  }
  filePosition_ += size;
  end_ = std::max(end_, filePosition_);
}

void OutputFile::Write(const void* data, size_t size) {
  auto* bytes = static_cast<const uint8_t*>(data);
  if (size >= kBufferSize && !InMemory()) {
    // A block at least as large as the buffer goes to the system as it is, not through it.
    FlushBuffer();
    WriteThrough(bytes, size);
    return;
  }
  while (size > 0) {
    if (used_ == kBufferSize) FlushBuffer();
    size_t n = std::min(size, kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, bytes, n);
    used_ += n;
    bytes += n;
    size -= n;
  }
}

void OutputFile::Flush() {
  FlushBuffer();
  if (file_ && !failed_ && (Injected() || std::fflush(file_) != 0)) Fail();
}

void OutputFile::Seek(uint64_t position) {
  FlushBuffer();
  if (InMemory() && !failed_) {
    filePosition_ = position;  // a write there fills any gap with zeros
    return;
  }
  if (!file_ || failed_ || Injected() || !SeekFile(file_, position)) {
    Fail();
    return;
  }
  filePosition_ = position;
}

void OutputFile::Rewind() {
  Seek(0);
}

size_t OutputFile::Read(void* destination, size_t size) {
  FlushBuffer();
  size = static_cast<size_t>(std::min<uint64_t>(size, end_ - std::min(end_, filePosition_)));
  if (InMemory() && !failed_) {
    if (size > 0) std::memcpy(destination, memory_.data() + filePosition_, size);
    filePosition_ += size;
    return size;
  }
  if (!file_ || failed_) return 0;
  size_t got = std::fread(destination, 1, size, file_);
  if (got < size && std::ferror(file_)) Fail();
  filePosition_ += got;
  return got;
}

void OutputFile::AppendTo(OutputFile& to) {
  FlushBuffer();
  if (InMemory() && !failed_) {
    to.Write(memory_.data(), static_cast<size_t>(end_));
    filePosition_ = end_;
    return;
  }
  Rewind();
  std::unique_ptr<uint8_t[]> block(new uint8_t[kBufferSize * 4]);
  for (;;) {
    size_t got = Read(block.get(), kBufferSize * 4);
    to.Write(block.get(), got);
    if (got < kBufferSize * 4) break;
  }
}

void OutputFile::Empty() {
  FlushBuffer();
  memory_.clear();
  spilled_ = false;
  end_ = 0;
  filePosition_ = 0;
  if (file_ && !failed_ && !SeekFile(file_, 0)) Fail();
}

bool OutputFile::Close() {
  if (file_) {
    FlushBuffer();
    if (std::fclose(file_) != 0 || Injected()) failed_ = true;
    file_ = nullptr;
  }
  used_ = 0;
  filePosition_ = 0;
  end_ = 0;
  memory_.clear();  // its capacity stays for the next temporary file
  memoryBound_ = 0;
  spilled_ = false;
  return !failed_;
}

void OutputFile::Reset() {
  if (!stagingPath_.empty()) Remove();
  Close();
  path_.clear();
  name_.clear();
  failed_ = false;
}

void OutputFile::Remove() {
  Close();
  std::error_code ignored;
  if (!stagingPath_.empty()) {
    // The final name keeps whatever stood there before: only a finished file replaces it.
    std::filesystem::remove(stagingPath_, ignored);
    stagingPath_.clear();
  } else if (!path_.empty()) {
    std::filesystem::remove(path_, ignored);
  }
}

}  // namespace reelout
