#pragma once
// The program's fixed knowledge of the game disc: the 53 movies and the four known editions.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace reelout {

inline constexpr int kMovieCount = 53;
inline constexpr int kEditionCount = 4;

struct DiscEdition {
  uint32_t sectorCount = 0;  // the edition's own count; sectorCount + 1 is accepted too
  std::array<uint32_t, kMovieCount> startSectors = {};
  bool isPal = false;
  bool hasAc3 = false;
};

using MovieNames = std::array<const char*, kMovieCount>;

extern const MovieNames movieNamesJapanese;
extern const MovieNames movieNamesEnglish;
extern const std::array<DiscEdition, kEditionCount> discEditions;

// The edition whose sectorCount is count or count - 1, if any.
const DiscEdition* FindDiscEdition(uint32_t count);

// The Japanese names or the English ones.
const MovieNames& MovieNamesIn(bool japanese);
// Japanese names when the primary language of the Windows locale identifier is Japanese.
const MovieNames& SelectMovieNames(uint32_t localeId);
// The same decision from a POSIX locale name ("ja_JP.UTF-8", "ja", "en_US", ...).
bool IsJapaneseLocaleName(const std::string& localeName);
// The locale name that rules messages in this process's environment (LC_ALL, LC_MESSAGES, LANG).
std::string EnvironmentLocaleName();
// The user's default: the locale identifier on Windows, the environment elsewhere.
bool UserLocaleIsJapanese();
// The names of the user's default: Japanese under a Japanese locale, English under any other.
const MovieNames& UserMovieNames();

// Movie index 0 ... 52 to its name in the given table.
inline const char* MovieName(const MovieNames& names, int index) {
  return names[index];
}

}  // namespace reelout
