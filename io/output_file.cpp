#include "io/output_file.h"

#include <algorithm>
#include "io/file_system_sink.h"

namespace reelout {

namespace {

// How many temporary names are tried beside one final name before giving up.
constexpr int kStagingNames = 100;

std::filesystem::path StagingName(const std::filesystem::path& path, int attempt) {
  std::filesystem::path name = path;
  if (attempt > 0) {
    name += ".";
    name += std::to_string(attempt);
  }
  name += ".part";
  return name;
}

std::string DisplayName(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

OutputFile::OutputFile() : sink_(&SystemOutputSink()), buffer_(new uint8_t[kBufferSize]) {}

OutputFile::~OutputFile() {
  Reset();
}

bool OutputFile::Create(const std::filesystem::path& path) {
  Close();
  path_ = path;
  name_ = DisplayName(path);
  failed_ = false;
  file_ = sink_->Create(path);
  if (!file_) {
    // Whatever stands at that path is not ours: Remove must leave it alone.
    path_.clear();
    failed_ = true;
    return false;
  }
  return true;
}

bool OutputFile::CreateStaged(const std::filesystem::path& path) {
  Reset();
  name_ = DisplayName(path);
  // A folder of that name would refuse the final rename: say so now, not after the movie.
  if (!sink_->IsFolder(path)) {
    for (int attempt = 0; attempt < kStagingNames && !file_; ++attempt) {
      stagingPath_ = StagingName(path, attempt);
      file_ = sink_->CreateExclusively(stagingPath_);
    }
  }
  if (!file_) {
    stagingPath_.clear();
    failed_ = true;
    return false;
  }
  path_ = path;
  return true;
}

bool OutputFile::Commit() {
  bool closed = Close();
  if (stagingPath_.empty()) return closed;
  if (!closed || Injected() || !sink_->Replace(stagingPath_, path_)) {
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
  file_ = sink_->CreateTemporary();
  if (!file_) {
    failed_ = true;
    return false;
  }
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
    file_ = sink_->CreateTemporary();
    if (!file_) return false;
  }
  spilled_ = true;
  bool written = file_->Seek(0) &&
                 (memory_.empty() || file_->Write(memory_.data(), memory_.size())) &&
                 file_->Seek(filePosition_);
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
  if (!file_ || failed_ || Injected() || !file_->Write(data, size)) {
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
  if (file_ && !failed_ && (Injected() || !file_->Flush())) Fail();
}

void OutputFile::Seek(uint64_t position) {
  FlushBuffer();
  if (InMemory() && !failed_) {
    filePosition_ = position;  // a write there fills any gap with zeros
    return;
  }
  if (!file_ || failed_ || Injected() || !file_->Seek(position)) {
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
  size_t got = 0;
  if (!file_->Read(static_cast<uint8_t*>(destination), size, got)) Fail();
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
  if (file_ && !failed_ && !file_->Seek(0)) Fail();
}

bool OutputFile::Close() {
  if (file_) {
    FlushBuffer();
    if (!file_->Close() || Injected()) failed_ = true;
    file_.reset();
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
  if (!stagingPath_.empty()) {
    // The final name keeps whatever stood there before: only a finished file replaces it.
    sink_->Remove(stagingPath_);
    stagingPath_.clear();
  } else if (!path_.empty()) {
    sink_->Remove(path_);
  }
}

}  // namespace reelout
