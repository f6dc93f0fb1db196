// Reelout.exe: the Windows desktop program.

#include <windows.h>

#include "options/desktop_options.h"
#include "options/utf8_arguments.h"
#include "ui/win32/reelout_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace reelout::options;
  reelout::CReeloutApp app(ParseDesktopOptions(Utf8Arguments(0, nullptr), DesktopProgram::kWin32));
  app.InitInstance();
  // No result of InitInstance is looked at: ExitInstance follows once it returns and supplies the
  // process's exit code.
  return app.ExitInstance();
}
