#pragma once
// Output files on the file system: the sink of every job.

#include "io/output_sink.h"

namespace reelout {

class FileSystemSink : public OutputSink {
 public:
  std::unique_ptr<SinkFile> Create(const std::filesystem::path& path) override;
  std::unique_ptr<SinkFile> CreateExclusively(const std::filesystem::path& path) override;
  std::unique_ptr<SinkFile> CreateTemporary() override;
  std::unique_ptr<SinkFile> Open(const std::filesystem::path& path) override;
  bool IsFolder(const std::filesystem::path& path) override;
  bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void Remove(const std::filesystem::path& path) override;
  std::optional<uint64_t> FileSize(const std::filesystem::path& path) override;
};

// The sink of files not given another. It is never given faults: a test makes its own sink.
OutputSink& SystemOutputSink();

}  // namespace reelout
