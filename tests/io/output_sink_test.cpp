/*
 * Runs the same scripted file operations against a sink that writes to a real folder and one that
 * keeps its files in memory, and requires both to behave alike. Each case is a function that
 * drives OutputFile objects through whichever sink it gets and strings the outcome of its calls
 * into a text. The test compares that text, then the files left behind, with one expectation
 * shared by both sinks. One fault counter is attached to both sinks, so it is set again before
 * each run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "io/file_system_sink.h"
#include "io/memory_sink.h"
#include "io/output_file.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

void Put(OutputFile& file, const std::string& text) {
  // A write error does not show here; the cases pick it up from Failed, Close or Commit.
  file.Write(text.data(), text.size());
}

// A file that stood at path before the case: written and closed through sink.
std::string Planted(OutputSink& sink, const fs::path& path, const std::string& text) {
  OutputFile file;
  file.SetSink(sink);
  bool made = file.Create(path);
  Put(file, text);
  // A plant that fails puts a 0 at the front of the case's results, so a broken setup is not
  // mistaken for a fault in the steps that follow.
  return made && file.Close() ? "1" : "0";
}

// Lists whatever is in the folder, so a leftover temporary file fails the comparison just as a
// wrong content does.
Files FolderFiles(const fs::path& folder) {
  Files files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

Files MemoryFiles(const MemorySink& sink) {
  Files files;
  for (const auto& [path, bytes] : sink.Files()) {
    // Only the file name is the key, to match FolderFiles; this suffices because the cases put
    // their named files directly in dir.
    files[path.filename().string()] = {bytes->begin(), bytes->end()};
  }
  return files;
}

struct Case {
  const char* name;
  uint64_t failAt;  // the output operation that fails (0: none)
  // Works on the file `a` of folder dir through sink; returns what the calls returned, in order.
  std::function<std::string(OutputSink& sink, const fs::path& dir)> steps;
  // One digit per checked call, 1 for true, with any text read back in between.
  std::string results;
  Files files;
};

std::string Flag(bool value) {
  return value ? "1" : "0";
}

// Reads up to size bytes of an open file: what came, or "!" when the read was refused.
std::string ReadSome(SinkFile& file, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  // The end of the file is no refusal: it gives an empty string, while a refused read gives "!".
  if (!file.Read(reinterpret_cast<uint8_t*>(bytes.data()), size, got)) return "!";
  bytes.resize(got);
  return bytes;
}

// Each case runs on the file system and in memory: the same results and the same files, and
// those expected.
TEST(OutputSink, MemoryHoldsWhatTheFileSystemHolds) {
  const Case cases[] = {
      {"staged, then committed over what stood there", 0,
       [](OutputSink& sink, const fs::path& dir) {
         std::string r = Planted(sink, dir / "a", "old");
         OutputFile file;
         file.SetSink(sink);
         r += Flag(file.CreateStaged(dir / "a"));
         Put(file, "hello");
         file.Seek(1);
         file.PutByte('E');
         return r + Flag(file.Commit());
       },
       "111", Files{{"a", "hEllo"}}},
      {"the first temporary name taken", 0,
       [](OutputSink& sink, const fs::path& dir) {
         std::string r = Planted(sink, dir / "a.part", "planted");
         OutputFile file;
         file.SetSink(sink);
         r += Flag(file.CreateStaged(dir / "a"));
         r += file.StagingPath().filename().string() == "a.1.part" ? "1" : "0";
         Put(file, "new");
         return r + Flag(file.Commit());
       },
       "1111", Files{{"a", "new"}, {"a.part", "planted"}}},
      {"removed before its commit, the final name untouched", 0,
       [](OutputSink& sink, const fs::path& dir) {
         std::string r = Planted(sink, dir / "a", "old");
         OutputFile file;
         file.SetSink(sink);
         r += Flag(file.CreateStaged(dir / "a"));
         Put(file, "half");
         file.Flush();
         file.Remove();
         return r + Flag(file.Failed());
       },
       "110", Files{{"a", "old"}}},
      {"a seek past the end leaves zeros", 0,
       [](OutputSink& sink, const fs::path& dir) {
         OutputFile file;
         file.SetSink(sink);
         std::string r = Flag(file.Create(dir / "a"));
         Put(file, "ab");
         file.Seek(5);
         Put(file, "c");
         return r + Flag(file.Close());
       },
       "11", Files{{"a", std::string("ab\0\0\0c", 6)}}},
      {"a temporary file spilled from memory, appended", 0,
       [](OutputSink& sink, const fs::path& dir) {
         OutputFile pending, file;
         pending.SetSink(sink);
         file.SetSink(sink);
         std::string r = Flag(pending.CreateTemporary(4)) + Flag(file.CreateStaged(dir / "a"));
         // Eight bytes exceed the limit of 4 given to CreateTemporary; "ij" comes after the flush,
         // and AppendTo must deliver both parts in order.
         Put(pending, "abcdefgh");
         pending.Flush();
         Put(pending, "ij");
         pending.AppendTo(file);
         return r + Flag(pending.Close()) + Flag(file.Commit());
       },
       "1111", Files{{"a", "abcdefghij"}}},
      {"the rename fails: nothing is left", 3,
       [](OutputSink& sink, const fs::path& dir) {
         OutputFile file;
         file.SetSink(sink);
         std::string r = Flag(file.CreateStaged(dir / "a"));
         Put(file, "lost");
         r += Flag(file.Commit());
         return r + Flag(file.Failed());
       },
       "101", Files{}},
      {"the first write fails: the file takes no more", 1,
       [](OutputSink& sink, const fs::path& dir) {
         OutputFile file;
         file.SetSink(sink);
         std::string r = Flag(file.Create(dir / "a"));
         Put(file, "x");
         file.Flush();
         r += Flag(file.Failed());
         Put(file, "y");
         return r + Flag(file.Close());
       },
       "110", Files{{"a", ""}}},
      {"read back from the start while still open, as far as flushed", 0,
       [](OutputSink& sink, const fs::path& dir) {
         OutputFile file;
         file.SetSink(sink);
         std::string r = Flag(file.Create(dir / "a"));
         Put(file, "hello");
         file.Flush();
         Put(file, "unflushed");
         std::unique_ptr<SinkFile> read = sink.Open(dir / "a");
         if (!read) return r + "no file";
         // Of the five flushed bytes the reads give "hel", "lo" and then nothing; "unflushed"
         // reaches the file only by the time it is closed.
         for (size_t size : {3, 16, 16}) r += ReadSome(*read, size) + ",";
         r += Flag(read->Close()) + Flag(sink.Open(dir / "none") == nullptr);
         return r + Flag(file.Close());
       },
       "1hel,lo,,111", Files{{"a", "hellounflushed"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    OutputFaults faults;
    FileSystemSink folder;
    folder.SetFaults(&faults);
    faults.Reset(c.failAt);
    EXPECT_EQ(c.steps(folder, dir.Path()), c.results);
    EXPECT_EQ(FolderFiles(dir.Path()), c.files);
    // The memory run gets the same paths but an empty folder, so the last check can show that it
    // put nothing on disk.
    fs::remove_all(dir.Path());
    fs::create_directory(dir.Path());
    MemorySink memory;
    memory.SetFaults(&faults);
    faults.Reset(c.failAt);
    EXPECT_EQ(c.steps(memory, dir.Path()), c.results);
    EXPECT_EQ(MemoryFiles(memory), c.files);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
  }
}

}  // namespace
}  // namespace reelout
