// MuxMovie on files that are not what they should be, and on an output that fails: it fails or
// muxes what is there, and never crashes or hangs.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "io/file_system_sink.h"
#include "mux/movie_muxer.h"
#include "tests/mux/synthetic_streams.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// A video of `gops` GOPs of an intra picture and two B pictures, of some 100 kB each.
Bytes Video(int gops) {
  Bytes video = Join({SequenceHeader(64, 48), SequenceExtension()});
  for (int k = 0; k < gops; ++k) {
    video = Join({video, GopHeader(3 * k), PictureHeader(2, 1), Slice(50000), PictureHeader(0, 3),
                  Slice(30000), PictureHeader(1, 3), Slice(30000)});
  }
  return Join({video, SequenceEnd()});
}

class MuxInputs : public ::testing::Test {
 protected:
  fs::path Write(const char* name, const Bytes& bytes) {
    fs::path path = temp_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Muxes into out.mkv; the file stays only when the mux succeeds.
  bool Mux(const MuxInput& input, std::string* error, OutputFaults* faults = nullptr) {
    FileSystemSink sink;
    sink.SetFaults(faults);
    OutputFile mkv;
    EXPECT_TRUE(mkv.CreateStaged(temp_ / "out.mkv"));
    mkv.SetSink(sink);
    bool muxed = MuxMovie(input, mkv, error);
    if (!muxed) mkv.Remove();
    return muxed && mkv.Commit();
  }
  MuxInput Input(const Bytes& video, const Bytes& wav) {
    return MuxInput{Write("in.m2v", video), Write("in.wav", wav), {}, "Test", false};
  }

  TempDir temp_;
};

TEST_F(MuxInputs, FilesThatCannotBeUsedFailWithAReason) {
  struct Case {
    const char* what;
    Bytes video, wav;
  };
  const Case cases[] = {
      {"an empty video", {}, Wav(4800)},
      {"a video without a sequence header", Join({PictureHeader(0, 1), Slice(100)}), Wav(4800)},
      {"a sequence header without a picture", SequenceHeader(64, 48), Wav(4800)},
      {"a sequence header of size 0", Join({SequenceHeader(0, 0), PictureHeader(0, 1)}), Wav(4800)},
      {"sound that is not a WAV file", Video(2), Bytes(100, 0x42)},
      {"an empty sound file", Video(2), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Mux(Input(c.video, c.wav), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(temp_ / "out.mkv"));
  }
  std::string error;
  MuxInput missing{temp_ / "none.m2v", temp_ / "none.wav", {}, "Test", false};
  EXPECT_FALSE(Mux(missing, &error));
  EXPECT_FALSE(error.empty());
}

// A cut movie, junk after a good start, and AC-3 that holds no frame (no sync word, or one whose
// header the stream's end cuts short): muxed as far as it goes.
TEST_F(MuxInputs, DamagedStreamsAreMuxedAsFarAsTheyGo) {
  Bytes cut = Video(3);
  cut.resize(cut.size() / 2);
  Bytes junk = Video(1);
  std::mt19937 random(5);
  for (int k = 0; k < 300000; ++k) junk.push_back(static_cast<uint8_t>(random() % 3));
  const Bytes noFrames[] = {Bytes(5000, 0x0B), Bytes{0x0B, 0x77, 0x12, 0x34}};
  for (const Bytes& video : {cut, junk}) {
    for (const Bytes& ac3 : noFrames) {
      MuxInput input = Input(video, Wav(24000));
      input.ac3 = Write("in.ac3", ac3);
      std::string error;
      EXPECT_TRUE(Mux(input, &error)) << error;
      EXPECT_GT(fs::file_size(temp_ / "out.mkv"), video.size());
    }
  }
}

// Every write of the file counts; whichever fails, the mux says so.
TEST_F(MuxInputs, AFailedWriteFailsTheMux) {
  MuxInput input = Input(Video(8), Wav(48000));
  for (uint64_t failAt : {1, 2, 5, 9, 14}) {
    SCOPED_TRACE(failAt);
    OutputFaults faults{failAt};
    std::string error;
    EXPECT_FALSE(Mux(input, &error, &faults));
    EXPECT_NE(error.find("out.mkv"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace reelout
