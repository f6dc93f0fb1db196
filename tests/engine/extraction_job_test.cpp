/*
 * Runs whole extraction jobs through Engine on disc images mastered in a temporary folder, then
 * checks the files, messages, status lines and progress they leave. A test masters an image, runs
 * the job on its own thread, and looks at the recording UI and the output folder. Engine settings
 * and UI records last as long as the fixture, so tests that loop clear what they count between
 * rounds. Output failures are injected through a fault counter attached to the sink. The last test
 * builds its own engines to compare memory output with folder output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "drive/image/image_drive.h"
#include "engine/engine.h"
#include "io/memory_sink.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kAc3Edition = 2238352;
constexpr uint32_t kNtscEdition = 2210704;
constexpr uint32_t kPalEdition = 2245200;
// The MPEG sequence end code, which closes a finished video file.
const std::vector<uint8_t> kSequenceEnd = {0x00, 0x00, 0x01, 0xB7};

class ExtractionJob : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(output_);
    engine_.SetMovieNames(movieNamesEnglish);
    engine_.SetOutputDirectory(output_);
  }

  // Masters an image of `sectors` sectors laid out as `edition`; movies by number (1 ... 53).
  void Master(uint32_t sectors, const std::map<int, mkdisc::Records>& movies,
              const std::string& volumeId = "FINAL_FANTASY_X", uint32_t edition = 0) {
    // With `edition` left at 0 the layout follows from the size, which may be one sector over:
    // kPalEdition + 1 still finds the PAL layout. A size that belongs to no edition needs
    // `edition` named if movies are to be written, since their start sectors come from the layout.
    mkdisc::DiscImage image;
    ASSERT_TRUE(image.Create(image_, sectors, volumeId));
    const DiscEdition* layout = FindDiscEdition(edition ? edition : sectors);
    for (const auto& [number, records] : movies) {
      ASSERT_TRUE(image.WriteMovie(layout->startSectors[number - 1], records));
    }
    ASSERT_TRUE(image.Close());
  }

  // Calls the job's thread function directly, so the job is over when this returns. Movie numbers
  // start at 1 and the selection's indexes at 0, so movie 22 sets entry 21. The selection keeps no
  // order: Run({22, 5}) extracts 5 first. The result is -1 when the disc checks fail and 0
  // otherwise, even for an incomplete job, which LastJobComplete() tells apart.
  int32_t Run(std::initializer_list<int> marked) {
    MovieSelection selection{};
    for (int number : marked) selection[number - 1] = 1;
    return engine_.ExtractThread(&selection);
  }

  // Directory order is unspecified, so the names are sorted to compare with literal lists. They
  // are taken as UTF-8 bytes, which lets Japanese titles compare with the strings in the tests.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(output_)) {
      auto text = entry.path().filename().u8string();
      names.emplace_back(text.begin(), text.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<uint8_t> Output(const std::string& name) const { return ReadFile(output_ / name); }

  void ExtractRandomMovie(uint32_t seed);

  static bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - 4);
  }

  // Members are built in this order and depend on it: both paths need dir_, the drive needs
  // image_, and the engine needs the drive and the UI. The drive is built before an image exists.
  TempDir dir_;
  fs::path image_ = dir_ / "disc.iso";
  fs::path output_ = dir_ / "out";
  CImageDrive drive_{image_};
  OutputFaults faults_;
  FileSystemSink faultySink_;
  RecordingUi ui_;
  Engine engine_{drive_, ui_};
};

TEST_F(ExtractionJob, DiscChecks) {
  struct Case {
    const char* volumeId;
    uint32_t sectors;
    const char* failure;  // nullptr: the checks pass
  };
  // The volume id may go on after FINAL_FANTASY_X, with a suffix or padding, but may not be
  // shorter. The size may be one sector over an edition's: 2245201 passes for 2245200, 2245202
  // does not.
  const Case cases[] = {
      {"FINAL_FANTASY_X", 2245201, nullptr},
      {"FINAL_FANTASY_X_DISC", 2210704, nullptr},
      {"FINAL_FANTASY_X     ", 2210704, nullptr},
      {"FINAL_FANTASY", 2210704, "It's not FFX disc."},
      {"", 2210704, "It's not FFX disc."},
      {"FINAL_FANTASY_X", 2245202, "Invalid disc size."},
      {"FINAL_FANTASY_X", 1000, "Invalid disc size."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.volumeId) + " " + std::to_string(c.sectors));
    Master(c.sectors, {}, c.volumeId, kNtscEdition);
    ui_.events.clear();
    int32_t result = Run({});
    if (c.failure) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(ui_.events,
                (std::vector<std::string>{std::string("message: ") + c.failure, "enable start"}));
      EXPECT_EQ(ui_.messages.back().kind, MessageKind::kError);
    } else {
      EXPECT_EQ(result, 0);
      // When the checks pass, start is enabled before the closing message; when one fails, its
      // message comes first.
      EXPECT_EQ(ui_.events,
                (std::vector<std::string>{"enable start", "message: No movie is marked."}));
      EXPECT_EQ(ui_.messages.back().kind, MessageKind::kPlain);
    }
    EXPECT_TRUE(OutputFiles().empty());
  }
  // The third case was the last to pass; the four refused discs after it left the edition as it
  // was.
  EXPECT_EQ(engine_.currentEdition.sectorCount, 2210704u);
}

TEST_F(ExtractionJob, NoDiscIsNoDiscInserted) {
  EXPECT_EQ(Run({1}), -1);
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"message: DVD isn't inserted.", "enable start"}));
  EXPECT_FALSE(engine_.LastJobComplete());
}

TEST_F(ExtractionJob, MarkedMoviesInListOrderOthersUntouched) {
  Master(kPalEdition + 1, {{5, TinyMovie(4)}, {7, TinyMovie(2)}, {22, TinyMovie(5)}});
  std::vector<std::string> lines;
  ui_.onStatus = [&](int line, const std::string& text) {
    if (line == 1 || text == "frames: 1/4" || text == "frames: 5/5") lines.push_back(text);
  };
  EXPECT_EQ(Run({22, 5}), 0);
  EXPECT_TRUE(engine_.LastJobComplete());
  EXPECT_EQ(engine_.currentEdition.sectorCount, kPalEdition);
  EXPECT_EQ(lines, (std::vector<std::string>{"Extracting... 05: Kimahri's Challenge", "frames: 1/4",
                                             "Extracting... 22: Nayto Du Ku!", "frames: 5/5"}));
  EXPECT_EQ(OutputFiles(),
            (std::vector<std::string>{"Kimahri's Challenge.m2v", "Kimahri's Challenge.wav",
                                      "Nayto Du Ku!.m2v", "Nayto Du Ku!.wav"}));
  std::vector<uint8_t> video = Output("Nayto Du Ku!.m2v");
  ASSERT_GE(video.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(video.begin(), video.begin() + 4),
            (std::vector<uint8_t>{0x00, 0x00, 0x01, 0xB3}));
  EXPECT_TRUE(EndsWith(video, kSequenceEnd));
  std::vector<uint8_t> wav = Output("Nayto Du Ku!.wav");
  // Each of the five records gives 1024 bytes of sound after a 44-byte header: 5164 in all. The
  // size at offset 4 leaves out the first 8 bytes (5156), and the one at 40 counts the sound alone
  // (5120).
  ASSERT_EQ(wav.size(), 44u + 5 * 1024);
  EXPECT_EQ(Load32(wav, 4), 36u + 5 * 1024);
  EXPECT_EQ(Load32(wav, 40), 5u * 1024);
  EXPECT_EQ(ui_.events.back(), "message: Done!");
}

TEST_F(ExtractionJob, ProgressTellsTheMovieItsPlaceAndTheFramesBesideTheStatusLines) {
  Master(kPalEdition, {{5, TinyMovie(2)}, {22, TinyMovie(3)}});
  EXPECT_EQ(Run({22, 5}), 0);
  std::vector<std::vector<uint32_t>> shown;
  for (const JobProgress& p : ui_.progress) {
    shown.push_back({static_cast<uint32_t>(p.movie), static_cast<uint32_t>(p.position),
                     static_cast<uint32_t>(p.movieCount), p.framesDone, p.frameTotal});
  }
  // Each row is movie, place in the job, movies in the job, frames done, frames in the movie. A
  // movie reports 0 before its first frame and then each frame, so 2 frames give three rows and 3
  // give four.
  const std::vector<std::vector<uint32_t>> expected = {
      {5, 1, 2, 0, 2},  {5, 1, 2, 1, 2},  {5, 1, 2, 2, 2},  {22, 2, 2, 0, 3},
      {22, 2, 2, 1, 3}, {22, 2, 2, 2, 3}, {22, 2, 2, 3, 3},
  };
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ui_.status[1], "frames: 3/3");  // the texts stay as they were
}

TEST_F(ExtractionJob, JapaneseFileNames) {
  Master(kNtscEdition, {{22, TinyMovie(1)}});
  engine_.SetMovieNames(movieNamesJapanese);
  EXPECT_EQ(Run({22}), 0);
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"飛空艇発進！.m2v", "飛空艇発進！.wav"}));
  EXPECT_EQ(ui_.status[0], "Extracting... 22: 飛空艇発進！");
}

TEST_F(ExtractionJob, Ac3FileOnlyWhenTheMovieCarriesAc3) {
  // The five bytes come out as 2 1 4 3: each pair is swapped and the odd last byte is dropped. Two
  // records carry the part, so the file holds that run twice.
  std::vector<uint8_t> ac3Part = {1, 2, 3, 4, 5};
  std::vector<uint8_t> data(512 + ac3Part.size(), 0x81);
  std::copy(ac3Part.begin(), ac3Part.end(), data.begin() + 512);
  std::vector<uint8_t> chunk = Chunk(64, data, 512);
  // ac3End and ac3Length: the part ends where the data ends.
  for (int i = 0; i < 4; ++i) {
    chunk[8 + i] = static_cast<uint8_t>(517 >> (8 * i));
    chunk[12 + i] = static_cast<uint8_t>(5 >> (8 * i));
  }
  Master(kAc3Edition, {{1, {Record(false, chunk), Record(true, chunk)}}, {2, TinyMovie(2)}});
  EXPECT_EQ(Run({1, 2}), 0);
  EXPECT_EQ(OutputFiles(),
            (std::vector<std::string>{"Blitzball!.m2v", "Blitzball!.wav", "Zanarkand.ac3",
                                      "Zanarkand.m2v", "Zanarkand.wav"}));
  EXPECT_EQ(Output("Zanarkand.ac3"), (std::vector<uint8_t>{2, 1, 4, 3, 2, 1, 4, 3}));
}

// Files of the movie's names are replaced without a question; an .ac3 file is touched only in
// the edition that has AC-3, where a movie without any removes it at its end.
TEST_F(ExtractionJob, ExistingFilesOfTheSameNamesAreReplaced) {
  struct Case {
    uint32_t edition;
    std::vector<std::string> filesLeft;
    bool oldAc3Kept;
  };
  const Case cases[] = {
      {kNtscEdition, {"Zanarkand.ac3", "Zanarkand.m2v", "Zanarkand.wav"}, true},
      {kAc3Edition, {"Zanarkand.m2v", "Zanarkand.wav"}, false},
  };
  // Longer than the new sound file (2092 bytes), so a file overwritten in place without being cut
  // would show the old tail.
  const std::vector<uint8_t> old(200000, 0xEE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    Master(c.edition, {{1, TinyMovie(2)}});
    fs::remove_all(output_);
    fs::create_directories(output_);
    EXPECT_EQ(Run({1}), 0);
    std::vector<uint8_t> fresh = Output("Zanarkand.m2v");

    for (const char* name : {"Zanarkand.m2v", "Zanarkand.wav", "Zanarkand.ac3"}) {
      std::ofstream(output_ / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(old.data()),
                 static_cast<std::streamsize>(old.size()));
    }
    EXPECT_EQ(Run({1}), 0);
    EXPECT_TRUE(engine_.LastJobComplete());
    EXPECT_EQ(OutputFiles(), c.filesLeft);
    EXPECT_EQ(Output("Zanarkand.m2v"), fresh);
    std::vector<uint8_t> wav = Output("Zanarkand.wav");
    ASSERT_EQ(wav.size(), 44u + 2 * 1024);
    EXPECT_EQ(Load32(wav, 4), 36u + 2 * 1024);
    EXPECT_EQ(Load32(wav, 40), 2u * 1024);
    if (c.oldAc3Kept) {
      EXPECT_EQ(Output("Zanarkand.ac3"), old);
    }
  }
}

// A file appears under its name only finished: until then it is written under a temporary name
// of its own, which never goes through a link planted there nor over another run's file.
TEST_F(ExtractionJob, FilesAppearUnderTheirNamesOnlyWhenFinished) {
  Master(kNtscEdition, {{1, TinyMovie(3)}});
  const std::vector<uint8_t> old(300, 0xEE);
  auto put = [](const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  put(output_ / "Zanarkand.m2v", old);
  // The plain .part names are taken, one by a file and one by a link out of the folder, so the job
  // has to choose .1.part for both of its files.
  put(output_ / "Zanarkand.m2v.part", old);  // another run's file
  put(dir_ / "victim", old);
  fs::create_symlink(dir_ / "victim", output_ / "Zanarkand.wav.part");
  std::vector<std::string> during;
  // The callback runs inside the job, so this captures the folder in the middle of the movie: the
  // old video is still under its name and no Zanarkand.wav exists yet.
  ui_.onStatus = [&](int, const std::string& text) {
    if (text != "frames: 2/3") return;
    during = OutputFiles();
    EXPECT_EQ(Output("Zanarkand.m2v"), old);
  };
  EXPECT_EQ(Run({1}), 0);
  EXPECT_EQ(during,
            (std::vector<std::string>{"Zanarkand.m2v", "Zanarkand.m2v.1.part", "Zanarkand.m2v.part",
                                      "Zanarkand.wav.1.part", "Zanarkand.wav.part"}));
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Zanarkand.m2v", "Zanarkand.m2v.part",
                                                     "Zanarkand.wav", "Zanarkand.wav.part"}));
  EXPECT_TRUE(EndsWith(Output("Zanarkand.m2v"), kSequenceEnd));
  EXPECT_EQ(Output("Zanarkand.m2v.part"), old);
  EXPECT_EQ(ReadFile(dir_ / "victim"), old);
  EXPECT_TRUE(fs::is_symlink(output_ / "Zanarkand.wav.part"));
  EXPECT_EQ(ui_.messages.back().text, "Done!");
}

// Whichever write, seek, flush, close or rename fails, the movie's unfinished files go, and no
// file under a final name holds anything but the old bytes or a finished movie's; with a
// Matroska file asked for too, or alone.
TEST_F(ExtractionJob, AFailedOutputOperationLeavesNoHalfFile) {
  Master(kAc3Edition, {{1, TinyMovie(3)}});
  const std::vector<uint8_t> old(300, 0xEE);
  const std::vector<std::string> names = {"Zanarkand.ac3", "Zanarkand.m2v", "Zanarkand.mkv",
                                          "Zanarkand.wav"};
  // The number beside each choice is how many files a finished movie leaves: video and sound,
  // those two plus the Matroska file, or the Matroska file alone.
  const std::pair<FileChoice, size_t> choices[] = {
      {FileChoice::kParts, 2}, {FileChoice::kBoth, 3}, {FileChoice::kMatroska, 1}};
  for (auto [files, count] : choices) {
    SCOPED_TRACE("files " + std::to_string(static_cast<int>(files)));
    engine_.SetFileChoice(files);
    fs::remove_all(output_);
    fs::create_directories(output_);
    EXPECT_EQ(Run({1}), 0);
    std::map<std::string, std::vector<uint8_t>> finished;
    for (const std::string& name : OutputFiles()) finished[name] = Output(name);
    ASSERT_EQ(finished.size(), count);  // no AC-3 in this movie
    uint64_t operations = 0;
    // The number of operations is unknown at first, so zero lets the loop in and the run with k =
    // 1 sets the bound. From then on each k fails a different operation, and each run must report
    // it.
    for (uint64_t k = 1; operations == 0 || k <= operations; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k));
      fs::remove_all(output_);
      fs::create_directories(output_);
      for (const std::string& name : names) {
        std::ofstream(output_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(old.data()),
                   static_cast<std::streamsize>(old.size()));
      }
      faults_.Reset(k);
      faultySink_.SetFaults(&faults_);
      engine_.SetOutputSink(&faultySink_);
      ui_.messages.clear();
      EXPECT_EQ(Run({1}), 0);
      if (operations == 0) operations = faults_.operations;
      // The next file choice begins with a run for reference bytes, which must not go through the
      // faulty sink.
      engine_.SetOutputSink(nullptr);
      ASSERT_EQ(ui_.messages.size(), 2u);
      EXPECT_NE(ui_.messages[0].text.find("could not write"), std::string::npos);
      EXPECT_EQ(ui_.messages[1].text, "Incomplete: 01.");
      for (const std::string& name : OutputFiles()) {
        SCOPED_TRACE(name);
        // A temporary name left behind is not in the list and fails here.
        ASSERT_NE(std::find(names.begin(), names.end(), name), names.end());
        std::vector<uint8_t> bytes = Output(name);
        EXPECT_TRUE(bytes == old || bytes == finished[name]);
      }
    }
    EXPECT_GE(operations, 6u);
  }
}

TEST_F(ExtractionJob, AbortBeforeTheFirstMovieBeginsNone) {
  Master(kAc3Edition, {{1, TinyMovie(3)}, {2, TinyMovie(3)}});
  // The request is made before the job starts and still counts, so starting a job does not clear
  // it.
  engine_.Stop().Request();  // as if pressed during the disc checks
  EXPECT_EQ(Run({1, 2}), 0);
  EXPECT_FALSE(engine_.LastJobComplete());
  EXPECT_TRUE(OutputFiles().empty());
  EXPECT_EQ(ui_.status[1], "");
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"enable start", "message: Incomplete: 01, 02."}));
}

TEST_F(ExtractionJob, AbortInTheMiddleStopsTheWalk) {
  Master(kNtscEdition, {{1, TinyMovie(6)}, {2, TinyMovie(2)}});
  ui_.onStatus = [&](int, const std::string& text) {
    // The status for frame 4 comes before its record is written, so stopping there leaves three
    // records: 44 + 3 * 1024 = 3116 bytes of WAV.
    if (text == "frames: 4/6") engine_.Stop().Request();
  };
  EXPECT_EQ(Run({1, 2}), 0);
  EXPECT_EQ(ui_.messages.back().text, "Incomplete: 01, 02.");
  // The three records written make a finished movie of three pictures.
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Zanarkand.m2v", "Zanarkand.wav"}));
  EXPECT_TRUE(EndsWith(Output("Zanarkand.m2v"), kSequenceEnd));
  std::vector<uint8_t> wav = Output("Zanarkand.wav");
  EXPECT_EQ(wav.size(), 44u + 3 * 1024);
  EXPECT_EQ(Load32(wav, 40), 3u * 1024);
  EXPECT_EQ(Load32(wav, 4), 36u + 3 * 1024);
}

// In the edition with AC-3, a movie stopped before any AC-3 chunk leaves no empty .ac3 behind.
TEST_F(ExtractionJob, AStoppedMovieWithoutAc3LeavesNoAc3File) {
  Master(kAc3Edition, {{1, TinyMovie(4)}});
  ui_.onStatus = [&](int, const std::string& text) {
    if (text == "frames: 3/4") engine_.Stop().Request();
  };
  EXPECT_EQ(Run({1}), 0);
  EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Zanarkand.m2v", "Zanarkand.wav"}));
  EXPECT_TRUE(EndsWith(Output("Zanarkand.m2v"), kSequenceEnd));
  EXPECT_EQ(Load32(Output("Zanarkand.wav"), 40), 2u * 1024);
  EXPECT_EQ(ui_.messages.back().text, "Incomplete: 01.");
}

TEST_F(ExtractionJob, RefusedAudioChunk) {
  for (bool inLastRecord : {false, true}) {
    SCOPED_TRACE(inLastRecord ? "in the last record" : "in a middle record");
    mkdisc::Records movie5 = TinyMovie(4);
    // 65 is a kind the job refuses, and the message gives it in hexadecimal, 41. Index 3 is the
    // last of the four records.
    movie5[inLastRecord ? 3 : 1] = Record(false, Chunk(65));
    Master(kNtscEdition, {{5, movie5}, {7, TinyMovie(2)}});
    fs::remove_all(output_);
    fs::create_directories(output_);
    ui_.messages.clear();
    EXPECT_EQ(Run({5, 7}), 0);
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[0].text, "Not supported wav type - 41");
    EXPECT_EQ(ui_.messages[0].kind, MessageKind::kError);
    EXPECT_EQ(ui_.messages[1].text, "Incomplete: 05, 07.");
    EXPECT_FALSE(engine_.LastJobComplete());
    // Stopped or not, the movie is finished with the records written; the one after it is
    // never begun.
    EXPECT_TRUE(EndsWith(Output("Kimahri's Challenge.m2v"), kSequenceEnd));
    EXPECT_FALSE(fs::exists(output_ / "Kilika Dusk.m2v"));
    // The walk stops when it comes to the next record, after announcing it: a refusal in frame 2
    // leaves 3/4 on show. A refusal in frame 4 has no next record, so the count ends at 4/4.
    EXPECT_EQ(ui_.status[1], inLastRecord ? "frames: 4/4" : "frames: 3/4");
  }
}

TEST_F(ExtractionJob, RefusedChunkInTheLastMoviesLastRecordStillMakesTheJobIncomplete) {
  mkdisc::Records movie = TinyMovie(3);
  // No record and no movie follows, so nothing is skipped, and the refusal has to be remembered
  // after the walk has run to its end.
  movie[2] = Record(false, Chunk(65));
  Master(kNtscEdition, {{5, movie}});
  EXPECT_EQ(Run({5}), 0);
  EXPECT_TRUE(EndsWith(Output("Kimahri's Challenge.m2v"), kSequenceEnd));
  EXPECT_FALSE(engine_.LastJobComplete());
}

TEST_F(ExtractionJob, EmptyFrameIndex) {
  Master(kNtscEdition, {{3, {}}});
  EXPECT_EQ(Run({3}), 0);
  EXPECT_TRUE(engine_.LastJobComplete());
  // An index without entries is not a failure: the user is told and the job counts as complete.
  // The video still gets its end code and the sound file its header, with the sizes 36 and 0.
  EXPECT_EQ(ui_.events,
            (std::vector<std::string>{"message: Movie 03: the disc holds no frames for it.",
                                      "enable start", "message: Done!"}));
  EXPECT_EQ(ui_.status[1], "");
  EXPECT_TRUE(EndsWith(Output("A Summoner Is Born.m2v"), kSequenceEnd));
  std::vector<uint8_t> wav = Output("A Summoner Is Born.wav");
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(Load32(wav, 4), 36u);
  EXPECT_EQ(Load32(wav, 40), 0u);
}

// What the job tells the user when the disc or the output cannot be trusted.
TEST_F(ExtractionJob, DamagedDiscsAndFailedOutputStopTheMovieWithAMessage) {
  struct Case {
    const char* name;
    std::function<void(ExtractionJob&)> prepare;
    const char* messagePart;
    std::vector<std::string> filesLeft;
  };
  const Case cases[] = {
      {"record beyond the disc",
       [](ExtractionJob& t) {
         mkdisc::DiscImage image;
         ASSERT_TRUE(image.Create(t.image_, kNtscEdition, "FINAL_FANTASY_X"));
         // Two records, of 100 bytes and of nearly 4 GiB, listed at the sector where the job finds
         // movie 1's index. From there 1292277 sectors are left, about 2.6 GB. The second record
         // is also over 8 MiB, so the case fixes which of the two messages wins.
         ASSERT_TRUE(image.Write(918427, mkdisc::BuildIndexSectors({100, 0xFFFFFF00u})));
       },
       "reaches beyond the end of the disc",
       {"Zanarkand.m2v", "Zanarkand.wav"}},
      {"record above 8 MiB",
       [](ExtractionJob& t) {
         mkdisc::DiscImage image;
         ASSERT_TRUE(image.Create(t.image_, kNtscEdition, "FINAL_FANTASY_X"));
         // One byte over 8 MiB (8388609) but well inside the disc, so the limit on memory is what
         // stops it.
         ASSERT_TRUE(image.Write(918427, mkdisc::BuildIndexSectors({100, (8u << 20) + 1})));
       },
       "frame 2 (8388609 bytes) is too large to hold in memory",
       {"Zanarkand.m2v", "Zanarkand.wav"}},
      {"index without end",
       [](ExtractionJob& t) {
         mkdisc::DiscImage image;
         ASSERT_TRUE(image.Create(t.image_, kNtscEdition, "FINAL_FANTASY_X"));
         // No byte is zero, so the index shows no end within kMaxIndexSectors sectors.
         std::vector<uint8_t> ones(size_t{kMaxIndexSectors + 1} * kSectorSize, 1);
         ASSERT_TRUE(image.Write(918427, ones));
       },
       "frame index is damaged",
       {"Zanarkand.m2v", "Zanarkand.wav"}},
      {"disk full",
       [](ExtractionJob& t) {
         // The first output operation fails, and the movie's unfinished files are removed, whereas
         // the damaged discs above leave a movie finished with what was read.
         t.Master(kNtscEdition, {{1, TinyMovie(3)}});
         t.faults_.Reset(1);
       },
       "could not write",
       {}},
      {"file cannot be created",
       [](ExtractionJob& t) {
         t.Master(kNtscEdition, {{1, TinyMovie(3)}});
         fs::create_directory(t.output_ / "Zanarkand.wav");
       },
       "Cannot create the file \"",
       {"Zanarkand.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(output_);
    fs::create_directories(output_);
    // Faults are disarmed and the folder emptied before prepare, which may arm a fault or plant a
    // directory.
    faults_.Reset();
    c.prepare(*this);
    faultySink_.SetFaults(&faults_);
    engine_.SetOutputSink(&faultySink_);
    ui_.messages.clear();
    EXPECT_EQ(Run({1, 2}), 0);
    EXPECT_FALSE(engine_.LastJobComplete());
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_NE(ui_.messages[0].text.find(c.messagePart), std::string::npos) << ui_.messages[0].text;
    EXPECT_EQ(ui_.messages[0].kind, MessageKind::kError);
    EXPECT_EQ(OutputFiles(), c.filesLeft);
  }
}

// A drive that cannot read one stretch of the disc, as a scratched disc would.
class ScratchedDrive : public CImageDrive {
 public:
  using CImageDrive::CImageDrive;
  const uint8_t* Read32Sectors(uint32_t lba) override {
    // The index at sector 918427 stays readable so that the job can start the movie; a read
    // beginning later fails. Failure is told through unreadSectors, raised by the 32 sectors of a
    // read, and the pointer returned still leads to a full buffer.
    if (lba > 918427) {
      unreadSectors += 32;
      return stale_;
    }
    return CImageDrive::Read32Sectors(lba);
  }

 private:
  uint8_t stale_[65536] = {};
};

TEST_F(ExtractionJob, UnreadableSectorsAreCountedAndReported) {
  mkdisc::Records movie;
  // The first 25600 is the chunk's kind, the second its data length. Forty such chunks make over a
  // million bytes, far past the 65536 of one read, so the job has to go beyond the readable
  // stretch.
  for (int k = 0; k < 40; ++k)
    movie.push_back(Record(false, Chunk(25600, std::vector<uint8_t>(25600))));
  Master(kNtscEdition, {{1, movie}});
  ScratchedDrive scratched(image_);
  engine_.SetDrive(scratched);
  EXPECT_EQ(Run({1}), 0);
  EXPECT_FALSE(engine_.LastJobComplete());
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_NE(ui_.messages[0].text.find("sectors could not be read"), std::string::npos);
}

}  // namespace
}  // namespace reelout

namespace reelout {
namespace {

// Records of random bytes: whatever a damaged disc holds, the job must neither crash nor hang
// nor touch memory outside the record (the sanitizer build watches that).
TEST_F(ExtractionJob, RandomRecordsAreSurvived) {
  for (uint32_t seed : {12345u, 777u, 4242u}) {
    SCOPED_TRACE(seed);
    ExtractRandomMovie(seed);
  }
}

void ExtractionJob::ExtractRandomMovie(uint32_t seed) {
  uint32_t state = seed;
  auto next = [&] {
    // A linear congruential generator that wraps at 32 bits. Its low bits repeat quickly, so they
    // are shifted out, leaving values below 2^24.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  mkdisc::Records movie;
  for (int k = 0; k < 120; ++k) {
    std::vector<uint8_t> record(16 + next() % 3000);
    for (auto& byte : record) byte = static_cast<uint8_t>(next());
    // Keep most pictures small so the test stays quick; some keep their wild sizes.
    if (k % 8 != 0) {
      record[11] = static_cast<uint8_t>(next() % 6);
      record[12] = static_cast<uint8_t>(next() % 6);
    }
    // About a third of the offsets are any 24-bit value, mostly past the record's end; the rest
    // fall within its length. The offset is stored little-endian in the first four bytes.
    uint32_t audioOffset = next() % 3 == 0 ? next() : next() % static_cast<uint32_t>(record.size());
    for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(audioOffset >> (8 * i));
    // Chunks of the known kinds, so that the movie is not refused at its first record.
    uint32_t kinds[] = {0, 64, 80, 81, 25600, 30720, 32768, 34560};
    uint32_t kind = kinds[next() % 8];
    // The chunk begins 16 bytes plus the offset into the record, and the writes below reach its
    // byte 16, so 17 bytes must fit: a 100-byte record takes a kind at offsets up to 67. Other
    // records keep random bytes there.
    if (uint64_t{audioOffset} + 16 + 17 <= record.size()) {
      uint8_t* chunk = record.data() + 16 + audioOffset;
      for (int i = 0; i < 4; ++i) chunk[i] = static_cast<uint8_t>(kind >> (8 * i));
      chunk[16] = kind == 80 ? 1 : 2;  // the compression type the packed kinds insist on
    }
    movie.push_back(record);
  }
  Master(kAc3Edition, {{1, movie}});
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  engine_.SetDiagnostics(sink, sink);
  EXPECT_EQ(Run({1}), 0);
  std::fclose(sink);
  EXPECT_TRUE(engine_.LastJobComplete());
  EXPECT_EQ(ui_.status[1], "frames: 120/120");
  EXPECT_GT(fs::file_size(output_ / "Zanarkand.m2v"), 0u);
}

// What one job shows and leaves, for comparing a job written into memory with one written into
// its folder.
struct SinkRun {
  std::vector<std::string> events;
  FolderFiles files;
  uint64_t operations = 0;
  bool operator==(const SinkRun&) const = default;
};

class FilesUi : public RecordingUi {
 public:
  // Puts each written file's name and size among the events, so comparing events compares the
  // sizes too.
  void ShowFiles(int movie, const std::vector<WrittenFile>& files) override {
    for (const WrittenFile& file : files) {
      events.push_back(Format("files of %d: ", movie) + file.path.filename().string() + " " +
                       std::to_string(file.bytes));
    }
  }
};

// The same jobs into memory: the same files byte for byte, the same messages and the same
// sizes shown, and the same output operations counted, so the k-th failing is the same one;
// the folder stays empty. A Matroska file is made of the parts read back from where they were
// written, so it too comes out the same.
TEST(MemorySinkJob, HoldsWhatTheFolderGets) {
  TempDir dir;
  const fs::path image = dir / "disc.iso", output = dir / "out";
  {
    mkdisc::DiscImage disc;
    ASSERT_TRUE(disc.Create(image, kAc3Edition, "FINAL_FANTASY_X"));
    const DiscEdition* layout = FindDiscEdition(kAc3Edition);
    ASSERT_TRUE(disc.WriteMovie(layout->startSectors[0], TinyMovie(4)));
    ASSERT_TRUE(disc.WriteMovie(layout->startSectors[1], TinyMovie(2)));
    ASSERT_TRUE(disc.Close());
  }
  // The drive, UI, engine and faults are new in each run and the folder is emptied, so runs differ
  // in sink, file choice and failing operation. A failAt of 0 lets every operation succeed.
  auto run = [&](OutputSink& sink, FileChoice files, uint64_t failAt) {
    fs::remove_all(output);
    fs::create_directories(output);
    CImageDrive drive(image);
    FilesUi ui;
    Engine engine(drive, ui);
    engine.SetMovieNames(movieNamesEnglish);
    engine.SetOutputDirectory(output);
    engine.SetFileChoice(files);
    OutputFaults faults;
    faults.Reset(failAt);
    sink.SetFaults(&faults);
    engine.SetOutputSink(&sink);
    MovieSelection selection{};
    selection[0] = selection[1] = 1;
    EXPECT_EQ(engine.ExtractThread(&selection), 0);
    SinkRun result{ui.events, ReadFolder(output), faults.operations};
    // The faults end with this call while the sink lives on, so the sink must not keep pointing to
    // them.
    sink.SetFaults(nullptr);
    return result;
  };
  const struct {
    FileChoice files;
    std::multiset<std::string> extensions;  // of both movies' files
  } cases[] = {{FileChoice::kParts, {".m2v", ".m2v", ".wav", ".wav"}},
               {FileChoice::kMatroska, {".mkv", ".mkv"}},
               {FileChoice::kBoth, {".m2v", ".m2v", ".mkv", ".mkv", ".wav", ".wav"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("file choice " + std::to_string(static_cast<int>(c.files)));
    FileSystemSink folder;
    // The undisturbed run gives the operation count that bounds k below.
    const SinkRun whole = run(folder, c.files, 0);
    std::multiset<std::string> extensions;
    for (const auto& file : whole.files)
      extensions.insert(fs::path(file.first).extension().string());
    ASSERT_EQ(extensions, c.extensions);
    for (uint64_t k = 0; k <= whole.operations; ++k) {
      SCOPED_TRACE("operation " + std::to_string(k));
      const SinkRun onDisk = run(folder, c.files, k);
      MemorySink memory;
      SinkRun inMemory = run(memory, c.files, k);
      EXPECT_TRUE(inMemory.files.empty());
      // Memory files are keyed by full path and folder files by name, so the path is checked and
      // then cut before comparing.
      for (const auto& [path, bytes] : memory.Files()) {
        EXPECT_EQ(path.parent_path(), output);
        inMemory.files[path.filename().string()] = *bytes;
      }
      EXPECT_EQ(inMemory, onDisk);
    }
  }
}

}  // namespace
}  // namespace reelout
