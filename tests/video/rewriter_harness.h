/*
 * Feeds hand-made bits to picture code and reads back what that code wrote. Read loads the reader,
 * Context or elements passes it on with the writer and diagnostics, and WrittenBits and
 * BitsConsumed then show the result. Each context is built on the harness's one reader and writer.
 */
#pragma once
// A bit reader over test data, a bit writer into temporary files, and captured diagnostics.

#include <cstdio>
#include <string>
#include <vector>

#include "io/output_file.h"
#include "tests/video/game_picture_builder.h"
#include "video/bit_reader.h"
#include "video/bit_writer.h"
#include "video/macroblock.h"
#include "video/picture.h"

namespace reelout::testing {

inline std::vector<uint8_t> FileBytes(OutputFile& file) {
  file.Flush();
  file.Rewind();
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  for (size_t got; (got = file.Read(block, sizeof block)) > 0;) {
    bytes.insert(bytes.end(), block, block + got);
  }
  return bytes;
}

inline std::string BitsOf(const std::vector<uint8_t>& bytes) {
  BitString bits;
  for (uint8_t b : bytes) bits.Append(b, 8);
  return bits.Text();
}

class CapturedStream {
 public:
  CapturedStream() : file_(std::tmpfile()) {}
  ~CapturedStream() { std::fclose(file_); }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* get() const { return file_; }
  std::string Text() const {
    std::fflush(file_);
    // Reading on to EOF leaves the position at the end, so the stream can be written again and
    // later text is appended.
    std::rewind(file_);
    std::string text;
    for (int ch; (ch = std::fgetc(file_)) != EOF;) text += static_cast<char>(ch);
    return text;
  }

 private:
  std::FILE* file_;
};

struct RewriterHarness {
  RewriterHarness() {
    videoFile.CreateTemporary();
    pendingFile.CreateTemporary();
  }

  // Starts the reader at these bits.
  void Read(const BitString& bits) {
    // Kept in a member because the reader gets pointers into these bytes, which must outlive this
    // call.
    data = bits.Bytes();
    reader.StartReading(data.data(), 0, data.data() + bits.DataBytes());
  }

  size_t BitsConsumed() const { return reader.Position(); }

  // Everything written to the video file so far, pending bits included.
  std::string WrittenBits() {
    writer.Drain();
    std::string bits = BitsOf(FileBytes(videoFile));
    // Bits still pending after the drain are not in the file, so they are appended from the
    // writer.
    BitString partial;
    partial.Append(static_cast<uint32_t>(writer.PendingValue()), writer.Pending());
    return bits + partial.Text();
  }

  PictureContext Context(int dcPrecisionFlag = 0) {
    // Overwrites the member, so a call without an argument sets it back to 0.
    activeDcPrecisionFlag = dcPrecisionFlag;
    return PictureContext{reader, writer, pendingWriter, diagnostics, activeDcPrecisionFlag};
  }

  std::vector<uint8_t> data;
  BitReader reader;
  OutputFile videoFile;
  OutputFile pendingFile;
  // Members are initialised in declaration order: the files must precede their writers, and the
  // streams the diagnostics.
  BitWriter writer{videoFile};
  BitWriter pendingWriter{pendingFile};
  CapturedStream out;
  CapturedStream err;
  VideoDiagnostics diagnostics{out.get(), err.get()};
  int activeDcPrecisionFlag = 0;
  ElementContext elements{reader, writer, diagnostics};
};

}  // namespace reelout::testing
