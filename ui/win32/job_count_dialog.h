#pragma once
// Settings > movies at once: how many movies a job from a disc image extracts at once, in a
// field with arrows over the range the settings take.

#include <windows.h>

#include <optional>

#include "ui/win32/resources.h"

namespace reelout {

// The count the user confirmed, starting from current; none when cancelled.
std::optional<int> AskJobCount(const Resources& resources, HWND owner, int current);

}  // namespace reelout
