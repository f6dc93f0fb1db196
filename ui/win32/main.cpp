// Reelout.exe: the Windows desktop program.

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>

#include "ui/win32/reelout_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // One optional argument: a disc image path, shown in the drive selection dialog.
  std::wstring imagePath;
  int count = 0;
  if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
    if (count > 1) imagePath = arguments[1];
    LocalFree(arguments);
  }
  reelout::CReeloutApp app(imagePath);
  app.InitInstance();
  return app.ExitInstance();
}
