/*
 * Backs each file object with a stdio stream and does the path operations with platform calls or
 * std::filesystem. The opening methods get a FILE pointer and pass it to Wrap, which gives null
 * for a failed open and otherwise hands the stream to a SystemFile. The sink itself holds no
 * state, so a file object does not depend on it once made.
 */
#include "io/file_system_sink.h"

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

// Plain fseek takes a long, which has 32 bits on Windows, so positions from 2 GiB on need these
// calls.
bool SeekFile(std::FILE* file, uint64_t position) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(position), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

// Owns the stream. After Close the other methods must not be called, for they pass file_ to stdio
// untested.
class SystemFile : public SinkFile {
 public:
  explicit SystemFile(std::FILE* file) : file_(file) {
    // OutputFile's buffer does the batching; a second one in stdio would only copy.
    std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  ~SystemFile() override {
    if (file_) std::fclose(file_);
  }
  SystemFile(const SystemFile&) = delete;
  SystemFile& operator=(const SystemFile&) = delete;

  bool Write(const uint8_t* data, size_t size) override {
    return std::fwrite(data, 1, size, file_) == size;
  }
  bool Seek(uint64_t position) override { return SeekFile(file_, position); }
  bool Read(uint8_t* destination, size_t size, size_t& got) override {
    got = std::fread(destination, 1, size, file_);
    // A short read at the end of the file succeeds: 100 bytes asked with 40 left give got = 40 and
    // true.
    return got == size || !std::ferror(file_);
  }
  bool Flush() override { return std::fflush(file_) == 0; }
  bool Close() override {
    bool closed = std::fclose(file_) == 0;
    // The stream is gone even when fclose fails; a pointer left here would make the destructor
    // close it twice.
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

std::unique_ptr<SinkFile> Wrap(std::FILE* file) {
  if (!file) return nullptr;
  return std::make_unique<SystemFile>(file);
}

// Writing empties a file that exists or makes a new one; reading needs one that exists.
std::FILE* OpenFile(const std::filesystem::path& path, bool forWriting) {
#ifdef _WIN32
  // The wide API, so names in any script work whatever the system code page.
  return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
  return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

// A file planted under the name is never written through.
std::FILE* CreateNew(const std::filesystem::path& path) {
#ifdef _WIN32
  // _O_EXCL is CREATE_NEW: it fails on any existing name, links included.
  int fd = -1;
  if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO,
                _S_IREAD | _S_IWRITE) != 0) {
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  // Once _fdopen succeeds, fclose closes the descriptor too; until then it must be closed here or
  // it leaks.
  if (!file) _close(fd);
  return file;
#else
  // With O_CREAT, O_EXCL makes the check and the creation one step, and the umask narrows 0666.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) close(fd);
  return file;
#endif
}

}  // namespace

std::unique_ptr<SinkFile> FileSystemSink::Create(const std::filesystem::path& path) {
  return Wrap(OpenFile(path, true));
}

std::unique_ptr<SinkFile> FileSystemSink::CreateExclusively(const std::filesystem::path& path) {
  return Wrap(CreateNew(path));
}

// The stream is open for both writing and reading, so a Seek or Flush must come between a write
// and a following read.
std::unique_ptr<SinkFile> FileSystemSink::CreateTemporary() {
  return Wrap(std::tmpfile());
}

std::unique_ptr<SinkFile> FileSystemSink::Open(const std::filesystem::path& path) {
  return Wrap(OpenFile(path, false));
}

// The link itself is examined, so a link to a folder gives false, as does a path that is missing
// or cannot be queried.
bool FileSystemSink::IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::symlink_status(path, error));
}

// Neither call copies data, so both paths must lie on the same volume.
bool FileSystemSink::Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef _WIN32
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

void FileSystemSink::Remove(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

std::optional<uint64_t> FileSystemSink::FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const uintmax_t bytes = std::filesystem::file_size(path, error);
  // On failure file_size returns the largest uintmax_t, so the error must be tested before the
  // value is used.
  if (error) return std::nullopt;
  return bytes;
}

OutputSink& SystemOutputSink() {
  static FileSystemSink sink;
  return sink;
}

}  // namespace reelout
