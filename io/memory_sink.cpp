/*
 * Maps paths to shared byte vectors. Each opening method gives a MemoryFile with its own position
 * that shares ownership of its vector, so the bytes outlive Remove, Clear or a replacement while a
 * file object is left. The mutex guards the map and not the bytes: threads may work on different
 * files at once, but uses of one file must be ordered by the callers.
 */
#include "io/memory_sink.h"

#include <algorithm>
#include <cstring>

namespace reelout {

namespace {

// Writes past the end fill the gap with zeros, as a file's hole reads.
class MemoryFile : public SinkFile {
 public:
  explicit MemoryFile(std::shared_ptr<MemorySink::Bytes> bytes) : bytes_(std::move(bytes)) {}

  bool Write(const uint8_t* data, size_t size) override {
    MemorySink::Bytes& bytes = *bytes_;
    // Appending copies the data straight in, without first zeroing the new bytes as resize does.
    if (position_ == bytes.size()) {
      bytes.insert(bytes.end(), data, data + size);
    } else {
      // With 10 bytes held, 4 written at position 14 grow the vector to 18 and leave bytes 10 to
      // 13 zero.
      if (position_ + size > bytes.size()) bytes.resize(position_ + size);
      std::memcpy(bytes.data() + position_, data, size);
    }
    position_ += size;
    return true;
  }
  // A position past the end is accepted; the vector grows at the next write, not here.
  bool Seek(uint64_t position) override {
    position_ = static_cast<size_t>(position);
    return true;
  }
  bool Read(uint8_t* destination, size_t size, size_t& got) override {
    const MemorySink::Bytes& bytes = *bytes_;
    // The comparison comes first because the unsigned subtraction would wrap for a position past
    // the end; such a read gets 0 bytes and still succeeds.
    got = position_ < bytes.size() ? std::min(size, bytes.size() - position_) : 0;
    if (got > 0) std::memcpy(destination, bytes.data() + position_, got);
    position_ += got;
    return true;
  }
  bool Flush() override { return true; }
  bool Close() override { return true; }

 private:
  std::shared_ptr<MemorySink::Bytes> bytes_;
  size_t position_ = 0;
};

}  // namespace

std::unique_ptr<SinkFile> MemorySink::Create(const std::filesystem::path& path) {
  auto bytes = std::make_shared<Bytes>();
  std::lock_guard lock(mutex_);
  // A taken name gets a new vector, so files opened on the old one keep their bytes.
  files_[path] = bytes;
  return std::make_unique<MemoryFile>(std::move(bytes));
}

std::unique_ptr<SinkFile> MemorySink::CreateExclusively(const std::filesystem::path& path) {
  auto bytes = std::make_shared<Bytes>();
  std::lock_guard lock(mutex_);
  // emplace leaves an existing entry alone, and the lock lets just one of two workers win a name.
  if (!files_.emplace(path, bytes).second) return nullptr;
  return std::make_unique<MemoryFile>(std::move(bytes));
}

std::unique_ptr<SinkFile> MemorySink::CreateTemporary() {
  // Never entered in the map, so the bytes go with the file object and no lock is needed.
  return std::make_unique<MemoryFile>(std::make_shared<Bytes>());
}

std::unique_ptr<SinkFile> MemorySink::Open(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  auto file = files_.find(path);
  if (file == files_.end()) return nullptr;
  return std::make_unique<MemoryFile>(file->second);
}

bool MemorySink::Replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard lock(mutex_);
  auto file = files_.find(from);
  if (file == files_.end()) return false;
  // Taking the bytes out before the erase keeps them when from and to are the same path. Files
  // already open follow the vector to its new name.
  std::shared_ptr<Bytes> bytes = std::move(file->second);
  files_.erase(file);
  files_[to] = std::move(bytes);
  return true;
}

void MemorySink::Remove(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  files_.erase(path);
}

void MemorySink::Clear() {
  std::lock_guard lock(mutex_);
  files_.clear();
}

std::optional<uint64_t> MemorySink::FileSize(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  auto file = files_.find(path);
  if (file == files_.end()) return std::nullopt;
  return file->second->size();
}

// The pointer is used after the lock is released, so it holds just until the entry is removed or
// replaced, unless an open file still shares the vector.
const MemorySink::Bytes* MemorySink::Find(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  auto file = files_.find(path);
  return file == files_.end() ? nullptr : file->second.get();
}

}  // namespace reelout
