// Faults injected into a running job: sectors that cannot be read, an abort at every record.
// Whatever fails, the job neither crashes nor hangs, says what was lost, and leaves files that
// hold exactly what was written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "drive/image/image_drive.h"
#include "engine/engine.h"
#include "tests/engine/job_fixture.h"
#include "tests/support/temp_dir.h"

namespace reelout {
namespace {

namespace fs = std::filesystem;
using namespace reelout::testing;

constexpr uint32_t kNtscEdition = 2210704;
const std::vector<uint8_t> kSequenceEnd = {0x00, 0x00, 0x01, 0xB7};

bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
  return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - 4);
}

// An image drive whose chosen sectors cannot be read. A bad sector leaves its part of the
// buffer as it was and is counted, the others of the same read arrive: what a backend gives
// that reads sector by sector after a failed transfer.
class BadSectorDrive : public CImageDrive {
 public:
  BadSectorDrive(const fs::path& image, std::set<uint32_t> bad)
      : CImageDrive(image), bad_(std::move(bad)), buffer_(kMaxSectorsPerRead * kSectorSize) {}

  const uint8_t* ReadSector(uint32_t lba) override {
    return Deliver(lba, 1, CImageDrive::ReadSector(lba));
  }
  const uint8_t* Read32Sectors(uint32_t lba) override {
    return Deliver(lba, kMaxSectorsPerRead, CImageDrive::Read32Sectors(lba));
  }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    return Deliver(lba, count, CImageDrive::ReadSectors(lba, count));
  }

 private:
  const uint8_t* Deliver(uint32_t lba, uint32_t count, const uint8_t* read) {
    for (uint32_t i = 0; i < count; ++i) {
      if (bad_.count(lba + i)) {
        CountUnread(lba + i, 1);
      } else {
        std::memcpy(buffer_.data() + size_t{i} * kSectorSize, read + size_t{i} * kSectorSize,
                    kSectorSize);
      }
    }
    return buffer_.data();
  }

  std::set<uint32_t> bad_;
  std::vector<uint8_t> buffer_;
};

class FaultInjection : public ::testing::Test {
 protected:
  void Master(const std::map<int, mkdisc::Records>& movies) {
    mkdisc::DiscImage image;
    ASSERT_TRUE(image.Create(image_, kNtscEdition, "FINAL_FANTASY_X"));
    for (const auto& [number, records] : movies) {
      ASSERT_TRUE(image.WriteMovie(Start(number), records));
    }
    ASSERT_TRUE(image.Close());
  }
  static uint32_t Start(int number) {
    return FindDiscEdition(kNtscEdition)->startSectors[number - 1];
  }

  // Runs a job on a fresh output folder with a fresh engine over drive.
  void Run(CDiscDrive& drive, std::initializer_list<int> marked,
           std::function<void(StopFlag&, const std::string&)> onStatus = {}) {
    fs::remove_all(output_);
    fs::create_directories(output_);
    ui_ = RecordingUi();
    Engine engine(drive, ui_);
    if (onStatus)
      ui_.onStatus = [&](int, const std::string& text) { onStatus(engine.Stop(), text); };
    engine.SetMovieNames(movieNamesEnglish);
    engine.SetOutputDirectory(output_);
    MovieSelection selection{};
    for (int number : marked) selection[number - 1] = 1;
    engine.ExtractThread(&selection);
    complete_ = engine.LastJobComplete();
    result_ = engine.LastJobResult();
  }

  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(output_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<uint8_t> Output(const std::string& name) const { return ReadFile(output_ / name); }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const ShownMessage& m : ui_.messages) texts.push_back(m.text);
    return texts;
  }

  TempDir dir_;
  fs::path image_ = dir_ / "disc.iso";
  fs::path output_ = dir_ / "out";
  RecordingUi ui_;
  bool complete_ = false;
  JobResult result_;
};

// The frames, numbered from 1, whose bytes any of the bad sectors of movie holds (its records
// from the sector after its one-sector index on), found record by record.
std::string DamagedFramesText(const mkdisc::Records& movie, uint32_t firstRecord,
                              const std::set<uint32_t>& bad) {
  uint64_t begin = 0;
  size_t first = 0, last = 0;
  for (size_t k = 0; k < movie.size(); ++k) {
    const uint64_t end = begin + movie[k].size();
    for (uint32_t lba : bad) {
      const uint64_t lost = uint64_t{lba - firstRecord} * kSectorSize;
      if (begin >= lost + kSectorSize || end <= lost) continue;
      if (!first) first = k + 1;
      last = k + 1;
    }
    begin = end;
  }
  // NTSC: frame n is shown (n - 1) * 1001 / 30000 seconds in, here well within a minute.
  auto at = [](size_t frame) {
    const size_t tenths = (frame - 1) * 1001 / 3000;
    return Format("0:%02zu.%zu", tenths / 10, tenths % 10);
  };
  if (first == last) return Format("frame %zu (%s)", first, at(first).c_str());
  return Format("frames %zu\u2013%zu (%s\u2013%s)", first, last, at(first).c_str(),
                at(last).c_str());
}

// Sectors relative to the movie's start; its index takes sector 0, its 60 records about 16
// sectors after it. The message names the frames the lost sectors held, first to last.
TEST_F(FaultInjection, UnreadableSectorsAreCountedTheMovieIsFinished) {
  struct Case {
    const char* name;
    std::set<uint32_t> bad;
  };
  const Case cases[] = {
      {"first record", {1}},       {"middle", {8}},         {"last sector of the movie", {16}},
      {"three apart", {2, 9, 15}}, {"a run", {4, 5, 6, 7}},
  };
  const mkdisc::Records movie = TinyMovie(60);
  Master({{1, movie}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<uint32_t> bad;
    for (uint32_t offset : c.bad) bad.insert(Start(1) + offset);
    BadSectorDrive drive(image_, bad);
    Run(drive, {1});
    EXPECT_FALSE(complete_);
    // Written to its end: the job lost nothing but what the disc would not give.
    EXPECT_TRUE(result_.OnlyDamaged());
    EXPECT_EQ(result_.damaged, std::vector<int>{1});
    std::string lbas;
    for (uint32_t lba : bad) lbas += (lbas.empty() ? "" : ", ") + std::to_string(lba);
    std::string count = std::to_string(bad.size()) + (bad.size() == 1 ? " sector" : " sectors");
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Movie 01: " + count + " could not be read from the disc (LBA " + lbas + "); " +
                      DamagedFramesText(movie, Start(1) + 1, bad) + " may be damaged.",
                  "Incomplete: 01."}));
    EXPECT_TRUE(EndsWith(Output("Zanarkand.m2v"), kSequenceEnd));
    std::vector<uint8_t> wav = Output("Zanarkand.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(Load32(wav, 40), wav.size() - 44);
    EXPECT_EQ(Load32(wav, 4), wav.size() - 8);
  }
}

// An unreadable index sector: whatever the stale buffer gives as the index, the loss is said.
TEST_F(FaultInjection, UnreadableIndexSectorIsReported) {
  Master({{1, TinyMovie(6)}});
  BadSectorDrive drive(image_, {Start(1)});
  Run(drive, {1});
  EXPECT_FALSE(complete_);
  std::vector<std::string> messages = Messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "Movie 01: 1 sector could not be read from the disc (LBA " +
                          std::to_string(Start(1)) + "); its files may be damaged."),
            messages.end());
  EXPECT_EQ(messages.back(), "Incomplete: 01.");
}

// An abort at every record of a short movie: the walk stops there, the next marked movie is not
// begun, and the movie is finished after the records written: its sound is exactly what the
// complete run wrote up to that record, its video a whole stream.
TEST_F(FaultInjection, AbortAtEveryRecord) {
  constexpr int kRecords = 7;
  Master({{1, TinyMovie(kRecords)}, {2, TinyMovie(2)}});
  CImageDrive drive(image_);
  Run(drive, {1});
  ASSERT_TRUE(complete_);
  const std::vector<uint8_t> fullSound = Output("Zanarkand.wav");
  for (int k = 1; k <= kRecords; ++k) {
    SCOPED_TRACE("abort at record " + std::to_string(k));
    std::string at = "frames: " + std::to_string(k) + "/" + std::to_string(kRecords);
    Run(drive, {1, 2}, [&](StopFlag& stop, const std::string& text) {
      if (text == at) stop.Request();
    });
    EXPECT_FALSE(complete_);
    EXPECT_FALSE(result_.OnlyDamaged());
    EXPECT_EQ(ui_.status[1], at);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Incomplete: 01, 02."}));
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Zanarkand.m2v", "Zanarkand.wav"}));
    EXPECT_TRUE(EndsWith(Output("Zanarkand.m2v"), kSequenceEnd));
    std::vector<uint8_t> sound = Output("Zanarkand.wav");
    ASSERT_EQ(sound.size(), 44u + 1024u * static_cast<unsigned>(k - 1));
    EXPECT_EQ(Load32(sound, 40), sound.size() - 44);
    EXPECT_EQ(Load32(sound, 4), sound.size() - 8);
    EXPECT_TRUE(std::equal(sound.begin() + 44, sound.end(), fullSound.begin() + 44));
  }
}

}  // namespace
}  // namespace reelout
