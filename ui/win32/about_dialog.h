#pragma once
// The About box: its template alone, closed by OK or Esc.

#include <windows.h>

#include "ui/win32/resources.h"

namespace reelout {

void ShowAboutBox(const Resources& resources, HWND owner);

}  // namespace reelout
