#pragma once
// Where output files are written. OutputFile holds its bytes and its rules (staged names,
// failures that stick); a sink holds the files themselves: the file system for a job, memory
// for a test or a fuzzer that checks a job's files as bytes, with no folder to make and clear.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "io/output_faults.h"

namespace reelout {

// One open file of a sink. Each call returns false when the system refused it.
class SinkFile {
 public:
  virtual ~SinkFile() = default;
  virtual bool Write(const uint8_t* data, size_t size) = 0;
  virtual bool Seek(uint64_t position) = 0;
  // Reads up to size bytes into destination and says how many came in got.
  virtual bool Read(uint8_t* destination, size_t size, size_t& got) = 0;
  virtual bool Flush() = 0;
  // The last call: the file is destroyed after it.
  virtual bool Close() = 0;
};

class OutputSink {
 public:
  virtual ~OutputSink() = default;

  // Creates (or replaces) path for writing; null when it cannot.
  virtual std::unique_ptr<SinkFile> Create(const std::filesystem::path& path) = 0;
  // Creates path only if nothing stands there, not even a link; null otherwise.
  virtual std::unique_ptr<SinkFile> CreateExclusively(const std::filesystem::path& path) = 0;
  // An anonymous file for update that is gone once closed; null when it cannot be made.
  virtual std::unique_ptr<SinkFile> CreateTemporary() = 0;
  // Opens the file at path for reading from its start; null when there is none. A file still
  // open for writing reads as far as it was flushed. Reads are never made to fail by Faults.
  virtual std::unique_ptr<SinkFile> Open(const std::filesystem::path& path) = 0;
  // Whether a folder (not a link to one) stands at path.
  virtual bool IsFolder(const std::filesystem::path& path) = 0;
  // Renames from over to, replacing what stood there.
  virtual bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Removes the file at path, if any.
  virtual void Remove(const std::filesystem::path& path) = 0;
  // The size of the file at path; nothing when there is none.
  virtual std::optional<uint64_t> FileSize(const std::filesystem::path& path) = 0;

  // For tests: the operations of this sink's files that are made to fail (null: none).
  void SetFaults(OutputFaults* faults) { faults_ = faults; }
  OutputFaults* Faults() const { return faults_; }

 private:
  OutputFaults* faults_ = nullptr;
};

}  // namespace reelout
