#pragma once
// The system's folder chooser.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace reelout {

// The folder the user picked, starting in start; nothing when cancelled or unavailable.
std::optional<std::filesystem::path> ChooseFolder(HWND owner, const std::wstring& title,
                                                  const std::filesystem::path& start);

}  // namespace reelout
