#pragma once
// Mastered disc images, tiny hand-coded movies and a JobUi that records what the job shows, for
// the tests of the extraction job.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "engine/job_ui.h"
#include "engine/text_format.h"
#include "tools/mkdisc/disc_image.h"

namespace reelout::testing {

// Bits written as '0' and '1' (spaces ignored), zero-padded to whole bytes.
inline std::vector<uint8_t> Bits(const std::string& text) {
  std::vector<uint8_t> bytes;
  int count = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (count % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() |= static_cast<uint8_t>(0x80 >> (count % 8));
    ++count;
  }
  return bytes;
}

// A one-macroblock intra picture: increment '1', four luminance blocks of DC size 0 and
// end_of_block, two chrominance blocks likewise.
inline std::vector<uint8_t> IntraPicture1x1() {
  return Bits("1 100 0110 100 0110 100 0110 100 0110 00 0110 00 0110");
}
// A one-macroblock predicted picture: kind 3 (not coded), second increment 1, a zero vector
// (four motion codes 0), then the closing increment 4.
inline std::vector<uint8_t> PredictedPicture1x1() {
  return Bits("010 1 1111 0011");
}

inline std::vector<uint8_t> Chunk(uint32_t wavType, const std::vector<uint8_t>& data = {},
                                  int32_t payloadLength = 0) {
  std::vector<uint8_t> chunk(16 + data.size(), 0);
  for (int i = 0; i < 4; ++i) {
    chunk[i] = static_cast<uint8_t>(wavType >> (8 * i));
    chunk[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(payloadLength) >> (8 * i));
  }
  std::copy(data.begin(), data.end(), chunk.begin() + 16);
  return chunk;
}
// A delta-coded chunk of one block (512 samples) rising by one per sample.
inline std::vector<uint8_t> DeltaChunkOneBlock() {
  return Chunk(64, std::vector<uint8_t>(512, 0x81), 512);
}

inline std::vector<uint8_t> Record(bool predicted, const std::vector<uint8_t>& chunk) {
  mkdisc::RecordFields fields;
  fields.isPredicted = predicted;
  fields.widthMb = 1;
  fields.heightMb = 1;
  return mkdisc::BuildFrameRecord(fields, predicted ? PredictedPicture1x1() : IntraPicture1x1(),
                                  chunk);
}

// I P P I ... movies of one-macroblock pictures with one block of sound per record.
inline mkdisc::Records TinyMovie(int records) {
  mkdisc::Records movie;
  for (int k = 0; k < records; ++k) movie.push_back(Record(k % 3 != 0, DeltaChunkOneBlock()));
  return movie;
}

struct ShownMessage {
  std::string text;
  MessageKind kind;
};

class RecordingUi : public JobUi {
 public:
  void ShowMessage(const std::string& text, MessageKind kind) override {
    events.push_back("message: " + text);
    messages.push_back({text, kind});
  }
  void SetStatusLine(int line, const std::string& text) override {
    status[line == 1 ? 0 : 1] = text;
    if (onStatus) onStatus(line, text);
  }
  void ShowProgress(const JobProgress& shown) override { progress.push_back(shown); }
  void EnableStartButton() override { events.push_back("enable start"); }

  std::vector<std::string> events;
  std::vector<ShownMessage> messages;
  std::string status[2];
  std::vector<JobProgress> progress;
  std::function<void(int, const std::string&)> onStatus;
};

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A folder's files by name.
using FolderFiles = std::map<std::string, std::vector<uint8_t>>;
inline FolderFiles ReadFolder(const std::filesystem::path& folder) {
  FolderFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// A sparse image of the NTSC edition holding TinyMovie(records) for each movie (by number).
inline bool MasterTinyMovies(const std::filesystem::path& path,
                             const std::map<int, int>& recordsByMovie) {
  constexpr uint32_t kEdition = 2210704;
  mkdisc::DiscImage image;
  bool written = image.Create(path, kEdition, "FINAL_FANTASY_X");
  const DiscEdition* layout = FindDiscEdition(kEdition);
  for (const auto& [number, records] : recordsByMovie) {
    written = written && image.WriteMovie(layout->startSectors[number - 1], TinyMovie(records));
  }
  return image.Close() && written;
}

// What a job over movies (numbers, in serial order, English names) that was told to stop left
// in left, against whole, the files of the same job run to its end. A serial run leaves the
// movies before the one it stopped in whole, that one cut short (both files) or not begun
// (none), and none after. Returns how the job's last message lists the movies not whole
// ("02, 05"; empty when every one is whole), and what else it found in failure.
inline std::string MoviesStoppedAsSerial(const std::vector<int>& movies, const FolderFiles& left,
                                         const FolderFiles& whole, std::string& failure) {
  std::string listed;
  for (int number : movies) {
    const std::string name = MovieName(movieNamesEnglish, number - 1);
    size_t files = 0;
    bool same = true;
    for (const char* extension : {".m2v", ".wav"}) {
      const auto file = left.find(name + extension);
      files += file != left.end();
      same = same && file != left.end() && file->second == whole.at(name + extension);
    }
    if (listed.empty() && same) continue;
    if (files != 0 && (!listed.empty() || files != 2)) failure += name + " has files; ";
    listed += (listed.empty() ? "" : ", ") + Format("%02d", number);
  }
  return listed;
}

inline uint32_t Load32(const std::vector<uint8_t>& bytes, size_t offset) {
  return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
         uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace reelout::testing
