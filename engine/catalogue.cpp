/*
 * Finds a disc edition by its sector count and chooses between the Japanese and English movie
 * names. The locale identifier on Windows, or the environment's locale name elsewhere, is reduced
 * to one yes-or-no answer, which MovieNamesIn turns into a table.
 */
#include "engine/catalogue.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace reelout {

#include "engine/catalogue_data.inc"

const DiscEdition* FindDiscEdition(uint32_t count) {
  for (const DiscEdition& edition : discEditions) {
    // The first match wins, so table order would decide between editions whose counts differ by
    // one.
    if (count == edition.sectorCount || count == edition.sectorCount + 1) return &edition;
  }
  return nullptr;
}

namespace {
constexpr uint32_t kPrimaryLanguageMask = 0x3FF;
constexpr uint32_t kLanguageJapanese = 0x11;
}  // namespace

const MovieNames& MovieNamesIn(bool japanese) {
  return japanese ? movieNamesJapanese : movieNamesEnglish;
}

const MovieNames& SelectMovieNames(uint32_t localeId) {
  // The low 10 bits are the primary language: 0x0411 & 0x3FF = 0x11.
  return MovieNamesIn((localeId & kPrimaryLanguageMask) == kLanguageJapanese);
}

bool IsJapaneseLocaleName(const std::string& localeName) {
  // "ja", "ja_JP", "ja_JP.UTF-8", "ja-JP": the language part is exactly "ja".
  if (localeName.size() < 2 || localeName.compare(0, 2, "ja") != 0) return false;
  return localeName.size() == 2 || localeName[2] == '_' || localeName[2] == '.' ||
         localeName[2] == '-' || localeName[2] == '@';
}

std::string EnvironmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset and lets the next one decide.
    if (value && *value) return value;
  }
  return {};
}

bool UserLocaleIsJapanese() {
#ifdef _WIN32
  return &SelectMovieNames(static_cast<uint32_t>(GetUserDefaultLCID())) == &movieNamesJapanese;
#else
  return IsJapaneseLocaleName(EnvironmentLocaleName());
#endif
}

const MovieNames& UserMovieNames() {
  return MovieNamesIn(UserLocaleIsJapanese());
}

}  // namespace reelout
