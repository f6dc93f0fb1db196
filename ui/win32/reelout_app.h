#pragma once
// The application object: chooses the interface language, runs the main dialog for the life
// of the program and releases the language file at the end.

#include <windows.h>

#include <string>

#include "ui/desktop/desktop_settings.h"

namespace reelout {

// The English language file beside the program.
inline constexpr const wchar_t* kLanguageFile = L"Reelout.ENG";

class CReeloutApp {
 public:
  // arguments: an image path to show in the drive selection dialog and the output folder, if
  // given.
  explicit CReeloutApp(DesktopSettings settings) : settings_(std::move(settings)) {}

  // Runs the program; false, as there is no message loop of the application's own.
  bool InitInstance();
  // The exit code.
  int ExitInstance();

  // The handle of the loaded "Reelout.ENG"; null when none is loaded.
  HMODULE languageLibrary = nullptr;

 private:
  DesktopSettings settings_;
};

}  // namespace reelout
