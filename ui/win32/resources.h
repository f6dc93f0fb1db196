#pragma once
// The module every dialog, menu, string and icon comes from: the program file itself, or the
// English language file when one was loaded. Chosen once at start-up.

#include <windows.h>

#include <string>

namespace reelout {

class Resources {
 public:
  explicit Resources(HINSTANCE module) : module_(module) {}

  HINSTANCE Module() const { return module_; }
  // Empty when the module lacks the string.
  std::wstring Text(UINT id) const;
  // The application icon at a size of the system's; null when the module lacks it.
  HICON Icon(int widthMetric, int heightMetric) const;
  // Runs dialog template `id` modally; -1 when the module lacks it.
  INT_PTR RunDialog(int id, HWND owner, DLGPROC procedure, LPARAM parameter) const;

 private:
  HINSTANCE module_;
};

// The caption of every message box and task box.
const std::wstring& ProgramTitle();
// A modal box over owner with an OK button: a stop icon for errors, none otherwise.
void ShowMessageBox(HWND owner, const std::wstring& text, bool error);

}  // namespace reelout
