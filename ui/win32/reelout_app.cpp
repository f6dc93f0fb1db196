/*
 * Runs the program from start to finish inside InitInstance, which shows either a help or version
 * box or the modal dialog, and returns false in both cases. Resources keeps using the module
 * loaded here, so ExitInstance, which frees it, must come after the dialog has closed.
 */
#include "ui/win32/reelout_app.h"

#include <commctrl.h>
#include <objbase.h>

#include <filesystem>

#include "engine/catalogue.h"
#include "options/desktop_options.h"
#include "ui/desktop/desktop_settings.h"
#include "ui/win32/main_dialog.h"
#include "ui/win32/registry_store.h"
#include "ui/win32/resources.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

// The low ten bits of a locale identifier are its primary language: 0x0411 & 0x3FF = 0x11.
constexpr LCID kPrimaryLanguageMask = 0x3FF;
constexpr LCID kLanguageJapanese = 0x11;

std::filesystem::path ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

}  // namespace

bool CReeloutApp::InitInstance() {
  languageLibrary = nullptr;
  // With both options set, help wins.
  if (options_.help || options_.version) {
    // A program without a console shows the text in a box.
    const std::string text = options_.help ? options::DesktopUsage("Reelout.exe")
                                           : options::DesktopVersion("Reelout.exe");
    MessageBoxW(nullptr, Widen(text).c_str(), L"Reelout", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if ((GetUserDefaultLCID() & kPrimaryLanguageMask) != kLanguageJapanese) {
    // Missing or unloadable, the interface stays Japanese; the movie names still follow the
    // locale.
    const std::filesystem::path file = ProgramFolder() / kLanguageFile;
    // Mapped as data, the file serves resources and none of its code runs.
    languageLibrary = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  const Resources resources(languageLibrary ? languageLibrary : GetModuleHandleW(nullptr));

  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  // The control classes must be registered before a dialog template that uses them is created.
  InitCommonControlsEx(&controls);

  // For the taskbar button's progress and the file dialog.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // The inner scope destroys dialog and store while COM is still running.
    RegistryStore store;
    CReeloutDlg dialog(resources, StartNames(options_), StartSettings(options_), store);
    dialog.DoModal();
  }
  // S_FALSE counts as success and needs its CoUninitialize too; a failed start must not be
  // balanced.
  if (SUCCEEDED(com)) CoUninitialize();
  return false;
}

int CReeloutApp::ExitInstance() {
  if (languageLibrary) FreeLibrary(languageLibrary);
  languageLibrary = nullptr;
  return 0;
}

}  // namespace reelout
