#pragma once
// Output files held in memory under their names, with the same rules as the file system's:
// an exclusive create fails on a name that is taken, a rename replaces, a temporary file has
// no name. No folder exists in it. The workers of a parallel job may share one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "io/output_sink.h"

namespace reelout {

class MemorySink : public OutputSink {
 public:
  using Bytes = std::vector<uint8_t>;

  std::unique_ptr<SinkFile> Create(const std::filesystem::path& path) override;
  std::unique_ptr<SinkFile> CreateExclusively(const std::filesystem::path& path) override;
  std::unique_ptr<SinkFile> CreateTemporary() override;
  std::unique_ptr<SinkFile> Open(const std::filesystem::path& path) override;
  bool IsFolder(const std::filesystem::path&) override { return false; }
  bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  std::optional<uint64_t> FileSize(const std::filesystem::path& path) override;

  // The files that stand, by name, once no file is written. A file still open shows the bytes
  // flushed to it.
  const std::map<std::filesystem::path, std::shared_ptr<Bytes>>& Files() const { return files_; }
  // The bytes of the file at path; null when there is none.
  const Bytes* Find(const std::filesystem::path& path) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<Bytes>> files_;
};

}  // namespace reelout
