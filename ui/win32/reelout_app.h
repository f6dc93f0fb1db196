#pragma once
// The application object: chooses the interface language, runs the main dialog for the life
// of the program and releases the language file at the end.

#include <windows.h>

#include <string>

#include "ui/win32/command_line.h"

namespace reelout {

// The English language file beside the program.
inline constexpr const wchar_t* kLanguageFile = L"Reelout.ENG";

class CReeloutApp {
 public:
  // arguments: an image path to show in the drive selection dialog, the output folder, the
  // movies at once and the names' language, where given.
  explicit CReeloutApp(AppArguments arguments) : arguments_(std::move(arguments)) {}

  // Runs the program; false, as there is no message loop of the application's own.
  bool InitInstance();
  // The exit code.
  int ExitInstance();

  // The handle of the loaded "Reelout.ENG"; null when none is loaded.
  HMODULE languageLibrary = nullptr;

 private:
  AppArguments arguments_;
};

}  // namespace reelout
