/*
 * Tells a device from an image with one test per platform, by the name's spelling on Windows and
 * by asking the file system elsewhere; whatever fails the test stays an image.
 */
#include "drive/disc_source.h"

#include <system_error>

namespace reelout {

namespace {

#ifdef _WIN32
bool IsDriveLetter(const std::wstring& text) {
  const bool letter =
      text.size() >= 2 && text[1] == L':' &&
      ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
  // The length must match exactly, so "E:\disc.iso" is an image.
  return letter &&
         (text.size() == 2 || (text.size() == 3 && (text[2] == L'\\' || text[2] == L'/')));
}
#else
bool IsDeviceFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A name that is not there stays a device under /dev/, so a missing drive is reported as one.
  if (status.type() == std::filesystem::file_type::not_found) {
    return path.string().starts_with("/dev/");
  }
  // Checked after not_found, since a missing path can set error too and would then count as an
  // image.
  if (error) return false;
  return std::filesystem::is_block_file(status) || std::filesystem::is_character_file(status);
}
#endif

}  // namespace

DiscSource ClassifySource(const std::filesystem::path& source) {
#ifdef _WIN32
  if (IsDriveLetter(source.native())) {
    const std::wstring letter = source.native().substr(0, 2);
    // Narrowing loses nothing, as both characters are ASCII by now; "e:\" gives "e:".
    return {DiscSource::Kind::kDevice, std::string(letter.begin(), letter.end())};
  }
#else
  if (IsDeviceFile(source)) return {DiscSource::Kind::kDevice, source.string()};
#endif
  return {};
}

}  // namespace reelout
