// NAME.mkv of extracted movies against the tools of the field: the streams come back byte for
// byte, the Matroska readers take the file without a word, the decoders show the .m2v's
// pictures, and the timestamps are those of mkvmerge's own mux.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "tests/mux/mastered_movies.h"
#include "tests/support/required_tools.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/ffmpeg_tools.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using mkdisc::CommandResult;
using mkdisc::Quote;
using mkdisc::ReadFileBytes;
using mkdisc::RunCommand;
using testing::ExtractedMovie;

// Empty lines are dropped, so callers may look at a line's first or last character without a
// check.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The output of a command that must succeed.
std::string Output(const std::string& command) {
  CommandResult result = RunCommand(command);
  // Not fatal: the caller still gets the output, and the failure shows the command with what it
  // printed.
  EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
  return result.output;
}

// A stream of the file copied out as ffmpeg's muxer `format` writes it.
std::vector<uint8_t> CopiedOut(const fs::path& mkv, const char* map, const char* format,
                               const fs::path& to) {
  // With -c copy nothing is decoded or encoded again, so the result can be compared byte for byte
  // with the extracted file.
  Output("ffmpeg -nostdin -v error -y -i " + Quote(mkv) + " -map " + map + " -c copy -f " + format +
         " " + Quote(to));
  return ReadFileBytes(to);
}

// The pictures of a stream as ffprobe counts its video packets.
size_t PacketCount(const fs::path& file) {
  // Output without a number makes stoul throw, which fails the test instead of counting as zero.
  return std::stoul(
      Output("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
             "stream=nb_read_packets -of csv=p=0 " +
             Quote(file)));
}

// The video packets' timestamps in the file's order (milliseconds for Matroska).
std::vector<long> VideoPacketTimes(const fs::path& file) {
  std::vector<long> times;
  for (const std::string& line :
       Lines(Output("ffprobe -v error -select_streams v -show_entries packet=pts -of csv=p=0 " +
                    Quote(file)))) {
    // The numbers are in the stream's time base, so lists from two files can be compared only when
    // both use the same one, as two Matroska files in milliseconds do.
    times.push_back(std::stol(line));
  }
  return times;
}

// ffmpeg's pictures of the video, with errors fatal: each one's size and MD5.
std::vector<std::string> DecodedPictures(const fs::path& file) {
  std::vector<std::string> pictures;
  for (const std::string& line : Lines(Output("ffmpeg -nostdin -v error -xerror -i " + Quote(file) +
                                              " -map 0:v -f framemd5 -"))) {
    // Lines that start with # are the header of the framemd5 format, not pictures.
    if (line[0] == '#') continue;
    // stream, dts, pts, duration, size, hash: the timestamps are the containers' own.
    size_t size = line.rfind(',', line.rfind(',') - 1);
    // Keeps what follows the second comma from the end: "0, 3, 3, 1, 9216, abcd" leaves " 9216,
    // abcd". A change in timestamps alone therefore doesn't make two pictures differ.
    pictures.push_back(line.substr(size + 1));
  }
  return pictures;
}

// The source is the front of a pipeline, up to the parser. No converter stands between decoder and
// file, so what is written is the decoder's own I420 planes, all pictures one after another.
std::vector<uint8_t> GstreamerPictures(const std::string& source, const char* decoder,
                                       const fs::path& raw) {
  Output("gst-launch-1.0 -q " + source + " ! " + decoder +
         " ! video/x-raw,format=I420 ! filesink location=" + Quote(raw));
  return ReadFileBytes(raw);
}

class MuxEndToEnd : public ::testing::Test {
 protected:
  // The movies are made once and shared by all tests of the suite. Without ffmpeg the list stays
  // empty, and it is left to SetUp to deal with the missing tool.
  static void SetUpTestSuite() {
    if (!testing::MissingTools({"ffmpeg"}).empty()) return;
    folder_ = std::make_unique<testing::TempDir>("mux-e2e");
    movies_ = testing::MasterExtractAndMux(folder_->Path());
  }
  static void TearDownTestSuite() {
    // Both statics are emptied here, not at program exit, and the movies go before the folder
    // their paths point into.
    movies_.clear();
    folder_.reset();
  }
  void SetUp() override {
    // Comes before the assertions: with ffmpeg missing the list is empty, and the next line would
    // report that as a mastering failure.
    REELOUT_NEEDS_TOOLS("ffmpeg", "ffprobe", "mkvmerge", "mkvinfo", "gst-launch-1.0");
    ASSERT_FALSE(movies_.empty());
    // A mux that failed during mastering shows up here with its error, before a test hands the
    // file to other tools.
    for (const ExtractedMovie& movie : movies_) ASSERT_TRUE(movie.muxed) << movie.error;
  }
  fs::path Scratch(const ExtractedMovie& movie, const char* name) const {
    // Next to the movie's own .mkv. Each movie has its own folder, so tests can use the same names
    // for every movie.
    return movie.mkv.parent_path() / name;
  }

  static std::unique_ptr<testing::TempDir> folder_;
  static std::vector<ExtractedMovie> movies_;
};

std::unique_ptr<testing::TempDir> MuxEndToEnd::folder_;
std::vector<ExtractedMovie> MuxEndToEnd::movies_;

TEST_F(MuxEndToEnd, EveryStreamComesBackByteForByte) {
  for (const ExtractedMovie& movie : movies_) {
    SCOPED_TRACE(movie.name);
    EXPECT_EQ(CopiedOut(movie.mkv, "0:v", "mpeg2video", Scratch(movie, "copy.m2v")),
              ReadFileBytes(movie.m2v));
    std::vector<uint8_t> wav = ReadFileBytes(movie.wav);
    // Fatal, because the range below starts 44 bytes in. Those bytes are the WAV header, which the
    // raw s16le output doesn't have.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(CopiedOut(movie.mkv, "0:a:0", "s16le", Scratch(movie, "copy.pcm")),
              std::vector<uint8_t>(wav.begin() + 44, wav.end()));
    if (!movie.ac3.empty()) {
      // AC-3 is the second sound track, after the PCM, hence 0:a:1.
      EXPECT_EQ(CopiedOut(movie.mkv, "0:a:1", "ac3", Scratch(movie, "copy.ac3")),
                ReadFileBytes(movie.ac3));
    }
  }
}

TEST_F(MuxEndToEnd, MatroskaReadersTakeItWithoutAWord) {
  for (const ExtractedMovie& movie : movies_) {
    SCOPED_TRACE(movie.name);
    std::string identified = Output("mkvmerge -J " + Quote(movie.mkv));
    // Matches the JSON text of an empty list, so a single entry is enough to fail, and the whole
    // report is then printed.
    EXPECT_NE(identified.find("\"errors\": []"), std::string::npos) << identified;
    EXPECT_NE(identified.find("\"warnings\": []"), std::string::npos) << identified;
    // mkvinfo walks every block: as many video blocks as the stream has pictures, and a cue
    // point for each key frame (a Block in a group, with a codec state, is one too).
    std::string listing = Output("mkvinfo -v -v " + Quote(movie.mkv) + " 2>&1");
    size_t blocks = 0, keys = 0, cues = 0;
    for (const std::string& line : Lines(listing)) {
      // Track 1 is the video. The comma belongs to the match, as without it track 10 would count
      // too.
      bool video = line.find("track number 1,") != std::string::npos;
      blocks += video;
      // The outer brackets keep sound blocks out, since those can be marked as key as well.
      keys += video && (line.find("key,") != std::string::npos ||
                        line.find("+ Block: ") != std::string::npos);
      cues += line.find("+ Cue point") != std::string::npos;
      // Without the first letter the search finds both "Error" and "error"; the next line does the
      // same for warnings.
      EXPECT_EQ(line.find("rror"), std::string::npos) << line;
      EXPECT_EQ(line.find("arning"), std::string::npos) << line;
    }
    EXPECT_EQ(blocks, PacketCount(movie.m2v));
    // Keeps the comparison of cues and keys from passing with none of either.
    EXPECT_GT(keys, 0u);
    EXPECT_EQ(cues, keys);
  }
}

TEST_F(MuxEndToEnd, ProberListsTheStreamsAsTheFilesHaveThem) {
  for (const ExtractedMovie& movie : movies_) {
    SCOPED_TRACE(movie.name);
    auto video = mkdisc::ProbeStream(movie.m2v);
    // The picture size is taken from the .m2v itself, while the frame rate and the sound format
    // are fixed expectations.
    std::string expected = "codec_name=mpeg2video|width=" + video["width"] +
                           "|height=" + video["height"] +
                           "|r_frame_rate=" + (movie.pal ? "25/1" : "30000/1001") + "\n" +
                           "codec_name=pcm_s16le|sample_rate=48000|channels=2\n";
    if (!movie.ac3.empty()) expected += "codec_name=ac3|sample_rate=48000|channels=2\n";
    std::string streams;
    for (std::string line : Lines(Output("ffprobe -v error -show_entries stream=codec_name,width,"
                                         "height,r_frame_rate,sample_rate,channels -of "
                                         "compact=p=0 " +
                                         Quote(movie.mkv)))) {
      // Sound streams have no frame rate; a video stream's side data ends its line.
      if (size_t none = line.find("|r_frame_rate=0/0"); none != std::string::npos) {
        line.resize(none);
      }
      if (line.back() == '|') line.pop_back();
      streams += line + "\n";
    }
    EXPECT_EQ(streams, expected);
    const double frame = movie.pal ? 0.04 : 1001.0 / 30000;
    const double stream = static_cast<double>(PacketCount(movie.m2v)) * frame;
    double duration = std::stod(
        Output("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(movie.mkv)));
    // One frame of tolerance: for 25 frames at 30000/1001 that is 0.834 s, give or take 0.033 s.
    EXPECT_NEAR(duration, stream, frame);
  }
}

TEST_F(MuxEndToEnd, DecodersShowTheStreamsPictures) {
  for (const ExtractedMovie& movie : movies_) {
    SCOPED_TRACE(movie.name);
    std::vector<std::string> fromStream = DecodedPictures(movie.m2v);
    // Two empty lists would be equal, so the reference must hold at least one picture.
    EXPECT_FALSE(fromStream.empty());
    EXPECT_EQ(DecodedPictures(movie.mkv), fromStream);
    for (const char* decoder : {"mpeg2dec", "avdec_mpeg2video"}) {
      SCOPED_TRACE(decoder);
      // The .m2v decoded by the same parser and decoder is the reference, so the container is the
      // only difference between the two runs.
      std::vector<uint8_t> shown =
          GstreamerPictures("filesrc location=" + Quote(movie.m2v) + " ! mpegvideoparse", decoder,
                            Scratch(movie, "stream.yuv"));
      EXPECT_FALSE(shown.empty());
      EXPECT_EQ(GstreamerPictures(
                    "filesrc location=" + Quote(movie.mkv) + " ! matroskademux ! mpegvideoparse",
                    decoder, Scratch(movie, "mkv.yuv")),
                shown);
    }
  }
}

// Frame by frame in coding order, within the rounding of the millisecond timestamps.
TEST_F(MuxEndToEnd, TimestampsAreThoseOfMkvmergesOwnMux) {
  for (const ExtractedMovie& movie : movies_) {
    SCOPED_TRACE(movie.name);
    fs::path reference = Scratch(movie, "mkvmerge.mkv");
    // Only video and PCM go into the reference, because only the video timestamps are compared.
    CommandResult muxed = RunCommand("mkvmerge -q -o " + Quote(reference) + " " + Quote(movie.m2v) +
                                     " " + Quote(movie.wav));
    // mkvmerge exits with 1 on warnings, so a reference made with warnings is turned down too.
    ASSERT_EQ(muxed.status, 0) << muxed.output;
    std::vector<long> expected = VideoPacketTimes(reference);
    std::vector<long> times = VideoPacketTimes(movie.mkv);
    // Fatal, since the loop reads both lists with one index.
    ASSERT_EQ(times.size(), expected.size());
    long largest = 0;
    for (size_t k = 0; k < times.size(); ++k) {
      largest = std::max(largest, std::labs(times[k] - expected[k]));
      // Both files round to whole milliseconds, so one time can land on either side: a frame at
      // 33.37 ms may be stored as 33 or 34.
      EXPECT_LE(std::labs(times[k] - expected[k]), 1) << "frame " << k;
    }
    // The largest difference is recorded even when it is within bounds, so a drift from 0 to 1 ms
    // can be seen in the test report.
    RecordProperty("largest_difference_ms", std::to_string(largest));
    std::printf("%s: %zu frames, largest difference %ld ms\n", movie.name.c_str(), times.size(),
                largest);
  }
}

TEST_F(MuxEndToEnd, TwoRunsWriteTheSameBytes) {
  for (const ExtractedMovie& movie : movies_) {
    SCOPED_TRACE(movie.name);
    fs::path again = Scratch(movie, "again.mkv");
    std::string error;
    // The same input files are muxed a second time under another name, so anything that varies
    // from run to run or follows the output's name would show as a difference.
    ASSERT_TRUE(testing::MuxAgain(movie, again, &error)) << error;
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(movie.mkv));
  }
}

}  // namespace
}  // namespace reelout
