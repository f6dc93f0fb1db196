#pragma once
// The application object: chooses the interface language, runs the main dialog for the life
// of the program and releases the language file at the end.

#include <windows.h>

#include <string>

#include "options/desktop_options.h"

namespace reelout {

// The English language file beside the program.
inline constexpr const wchar_t* kLanguageFile = L"Reelout.ENG";

class CReeloutApp {
 public:
  // options: the program's command line (an image path to show in the drive selection dialog,
  // the output folder, the movies at once and the names' language, where given). The program
  // starts whatever it holds, with the defaults for what could not be taken: it has no
  // console to tell.
  explicit CReeloutApp(options::DesktopOptions options) : options_(std::move(options)) {}

  // Runs the program; false, as there is no message loop of the application's own.
  bool InitInstance();
  // The exit code.
  int ExitInstance();

  // The handle of the loaded "Reelout.ENG"; null when none is loaded.
  HMODULE languageLibrary = nullptr;

 private:
  options::DesktopOptions options_;
};

}  // namespace reelout
