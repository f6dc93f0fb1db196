#include "ui/qt/reelout_app.h"

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "options/desktop_options.h"
#include "ui/desktop/desktop_settings.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/language.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/qt_settings_store.h"
#include "ui/qt/screenshots.h"

namespace reelout {

int CReeloutApp::Run(const QStringList& arguments) {
  InitInstance(arguments);
  return ExitInstance();
}

bool CReeloutApp::InitInstance(const QStringList& arguments) {
  std::vector<std::string> utf8;
  for (qsizetype i = 1; i < arguments.size(); ++i) utf8.push_back(arguments[i].toStdString());
  const options::DesktopOptions parsed =
      options::ParseDesktopOptions(utf8, options::DesktopProgram::kQt);
  // The program still starts, with the default in place of what it could not take.
  if (!parsed.error.empty()) std::fprintf(stderr, "reelout: %s\n", parsed.error.c_str());
  if (parsed.help || parsed.version) {
    std::fputs((parsed.help ? options::DesktopUsage("reelout") : options::DesktopVersion("reelout"))
                   .c_str(),
               stdout);
    return false;
  }
  if (InterfaceIsJapanese()) {
    auto translator = std::make_unique<QTranslator>();
    // The standard dialogs speak the language of the rest of the interface.
    if (LoadToolkitJapanese(*translator)) {
      QCoreApplication::installTranslator(translator.get());
      toolkitLibrary = std::move(translator);
    }
  } else {
    auto translator = std::make_unique<QTranslator>();
    // Without the file the interface stays Japanese; the movie names still follow the locale.
    if (LoadLanguageFile(*translator, LanguageFileFolders())) {
      QCoreApplication::installTranslator(translator.get());
      languageLibrary = std::move(translator);
    }
  }
  QApplication::setWindowIcon(AppIcon());
  QtSettingsStore store;
  // Pictures of the windows show them as they first come up, whatever this user has chosen.
  const bool screenshots = !parsed.screenshotFolder.empty();
  CReeloutDlg dialog(StartNames(parsed), MakeSystemDrive, StartSettings(parsed),
                     screenshots ? nullptr : &store);
  if (!parsed.screenshotFolder.empty()) {
    TakeScreenshots(QString::fromStdString(parsed.screenshotFolder));
  }
  dialog.OnInitDialog();
  RunModal(dialog);
  SetModalHook({});
  return false;
}

int CReeloutApp::ExitInstance() {
  for (auto* library : {&languageLibrary, &toolkitLibrary}) {
    if (*library) QCoreApplication::removeTranslator(library->get());
    library->reset();
  }
  return 0;
}

}  // namespace reelout
