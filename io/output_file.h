#pragma once
// A buffered binary output file that remembers whether anything went wrong.
//
// Every write of an extraction goes through one of these. A file that could not be created,
// or whose write, seek or close failed, is Failed() from then on and takes no further bytes,
// so the caller can look once per record instead of after every byte. Its files live in a sink:
// the file system unless it is given another.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "io/output_faults.h"
#include "io/output_sink.h"

namespace reelout {

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates (or replaces) a file for writing. name is what messages call it.
  bool Create(const std::filesystem::path& path);
  // A file that appears under path only when it is finished: written under a temporary name
  // beside it (path + ".part", or path + ".N.part" while that name is taken), created
  // exclusively and never through a link, and renamed over path by Commit. False when no
  // temporary name could be created, or path is a folder.
  bool CreateStaged(const std::filesystem::path& path);
  // Closes a staged file and renames it over its final name; false (and the temporary file
  // gone) when the file failed at any point or the rename failed.
  bool Commit();
  // Opens an anonymous file for update that the system deletes when it is closed. With a
  // memory bound the bytes stay in memory up to that many, and the file is created only when
  // they pass it (its creation failing then is a failed write); false when it cannot be made.
  bool CreateTemporary(size_t memoryBound = 0);
  // Empties a temporary file for new bytes, keeping its memory, and its file once made.
  void Empty();
  // Flushes and closes; returns false when the file failed at any point.
  bool Close();
  // Closes and forgets the file: no name, no failure. A staged file not committed is deleted.
  void Reset();
  // Closes and deletes the file from disk: a staged file's temporary file, never its final
  // name; never the anonymous temporary file, which has no name.
  void Remove();
  // Where the files made from here on live (their failures injected as the sink says).
  void SetSink(OutputSink& sink) { sink_ = &sink; }
  OutputSink& Sink() const { return *sink_; }

  bool IsOpen() const { return file_ != nullptr; }
  bool Failed() const { return failed_; }
  // The file's name as shown to the user, UTF-8.
  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }
  // Where a staged file is written until it is committed; empty otherwise.
  const std::filesystem::path& StagingPath() const { return stagingPath_; }

  void PutByte(uint8_t byte) {
    if (used_ == kBufferSize) FlushBuffer();
    buffer_[used_++] = byte;
  }
  // The bit writer's word store, four bytes most significant first, in one store. Where there
  // may be no word to store, the bytes go into the buffer either way and count only when whole
  // is 1, so that the caller needs no branch on how many bits it holds. whole: 0 or 1.
  void Put32BigEndianWhen(uint32_t word, int whole) {
    if (kBufferSize - used_ < 4) FlushBuffer();
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
    std::memcpy(buffer_.get() + used_, &word, sizeof word);
    used_ += 4 * static_cast<size_t>(whole);
  }
  void Put32BigEndian(uint32_t word) { Put32BigEndianWhen(word, 1); }
  // Where the next n bytes go when the buffer has room for all of them, else nullptr (then
  // they go through the calls above, which flush the buffer where they always do). Stores
  // there count once Added(n) says so.
  uint8_t* Room(size_t n) { return kBufferSize - used_ >= n ? buffer_.get() + used_ : nullptr; }
  void Added(size_t n) { used_ += n; }
  void Write(const void* data, size_t size);
  void Put16LittleEndian(uint16_t value) {
    PutByte(static_cast<uint8_t>(value));
    PutByte(static_cast<uint8_t>(value >> 8));
  }
  void Put32LittleEndian(uint32_t value) {
    Put16LittleEndian(static_cast<uint16_t>(value));
    Put16LittleEndian(static_cast<uint16_t>(value >> 16));
  }

  // The current write position, buffered bytes included.
  uint64_t Position() const { return filePosition_ + used_; }
  // Moves the write position; later writes overwrite from there.
  void Seek(uint64_t position);
  // Writes the buffered bytes to the system.
  void Flush();

  // Reading back (the temporary file of predicted pictures): Rewind, then Read until short.
  void Rewind();
  size_t Read(void* destination, size_t size);
  // Appends all the bytes of this file (a temporary one) to `to`: from memory as they stand,
  // from a file in large reads. The read position is left at the end.
  void AppendTo(OutputFile& to);

 private:
  static constexpr size_t kBufferSize = 1 << 16;
  void FlushBuffer();
  // Writes bytes to the file at the write position, past the buffer (which must be empty).
  void WriteThrough(const uint8_t* data, size_t size);
  void Fail();
  // Whether the next operation is one a test makes fail.
  bool Injected() { return sink_->Faults() && sink_->Faults()->Next(); }
  bool InMemory() const { return memoryBound_ != 0 && !spilled_; }
  bool Spill(size_t needed);

  OutputSink* sink_;
  std::unique_ptr<SinkFile> file_;
  std::filesystem::path path_;
  std::filesystem::path stagingPath_;
  std::string name_;
  bool failed_ = false;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t used_ = 0;
  uint64_t filePosition_ = 0;
  uint64_t end_ = 0;  // the end of the bytes written, which reads do not pass
  // A temporary file in memory: its bytes, up to memoryBound_ of them, until they pass it.
  size_t memoryBound_ = 0;
  bool spilled_ = false;  // the bytes are in the file, until Empty
  std::vector<uint8_t> memory_;
};

}  // namespace reelout
