// Reelout.exe: the Windows desktop program.

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <string>
#include <vector>

#include "ui/win32/command_line.h"
#include "ui/win32/reelout_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::vector<std::wstring> arguments;
  int count = 0;
  if (LPWSTR* given = CommandLineToArgvW(GetCommandLineW(), &count)) {
    arguments.assign(given, given + count);
    LocalFree(given);
  }
  const reelout::AppArguments parsed = reelout::ParseArguments(arguments);
  reelout::CReeloutApp app({parsed.imagePath, parsed.outputFolder, parsed.jobs});
  app.InitInstance();
  return app.ExitInstance();
}
