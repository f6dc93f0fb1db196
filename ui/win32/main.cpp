// Reelout.exe: the Windows desktop program.

#include <windows.h>

#include "options/utf8_arguments.h"
#include "ui/win32/command_line.h"
#include "ui/win32/reelout_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The program starts whatever its command line holds, with the defaults for what it could
  // not take: it has no console to tell it to.
  reelout::CReeloutApp app(reelout::ParseArguments(reelout::options::Utf8Arguments(0, nullptr)));
  app.InitInstance();
  return app.ExitInstance();
}
