#pragma once
// A reader over bits and a writer into memory, with the context the element operations need:
// what the element and code targets read from and write again to.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/output_bytes.h"
#include "video/macroblock.h"

namespace reelout::fuzz {

// Two files in memory, made once for the whole run: a file each input would cost more than it.
inline OutputFile& MemoryFile(int which) {
  static std::array<OutputFile, 2> files;
  static bool made = files[0].CreateTemporary(kInMemory) && files[1].CreateTemporary(kInMemory);
  if (!made) Fail("no file in memory");
  return files[static_cast<size_t>(which)];
}

// The reader reads a copy of bits with the reader's padding behind it; the writer writes into
// file, emptied first.
struct ElementCoder {
  ElementCoder(std::span<const uint8_t> bits, OutputFile& file)
      : data(bits.begin(), bits.end()),
        diagnostics(DiscardedStream(), DiscardedStream()),
        c(reader, writer, diagnostics) {
    data.resize(bits.size() + kReadPadding);
    reader.StartReading(data.data(), 0, data.data() + bits.size());
    file.Empty();
    writer.Start(file);
  }
  size_t WrittenBits() const {
    return static_cast<size_t>(writer.File().Position()) * 8 +
           static_cast<size_t>(writer.Pending());
  }
  void Put(VlcCode code) { writer.Put(code.code, code.length); }
  // The next n bits as they stand, consumed and written again.
  void Copy(int n) { writer.Put(reader.ReadBits(n), n); }
  // What was written, the partial last byte padded with zeros.
  std::vector<uint8_t> Written() {
    writer.FlushBits();
    return OutputBytes(writer.File());
  }

  std::vector<uint8_t> data;
  BitReader reader;
  BitWriter writer;
  VideoDiagnostics diagnostics;
  ElementContext c;
};

// A look ahead: a copy of a reader, in a context that writes nothing and reports to nobody.
struct LookAhead {
  explicit LookAhead(const BitReader& from)
      : reader(from), silent(DiscardedStream(), DiscardedStream()), c(reader, nowhere, silent) {}

  BitReader reader;
  BitWriter nowhere;
  VideoDiagnostics silent;
  ElementContext c;
};

}  // namespace reelout::fuzz
