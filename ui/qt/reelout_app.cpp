#include "ui/qt/reelout_app.h"

#include <QApplication>

#include "engine/catalogue.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/language.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/screenshots.h"

namespace reelout {

AppArguments ParseArguments(const QStringList& arguments) {
  AppArguments parsed;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--screenshot") && i + 1 < arguments.size()) {
      parsed.screenshotFolder = arguments[++i];
    } else if ((arguments[i] == QLatin1String("--output") || arguments[i] == QLatin1String("-o")) &&
               i + 1 < arguments.size()) {
      parsed.outputFolder = arguments[++i];
    } else if (arguments[i].startsWith(QLatin1String("--output="))) {
      parsed.outputFolder = arguments[i].section(QLatin1Char('='), 1);
    } else if (parsed.imagePath.isEmpty()) {
      parsed.imagePath = arguments[i];
    }
  }
  return parsed;
}

int CReeloutApp::Run(const QStringList& arguments) {
  InitInstance(arguments);
  return ExitInstance();
}

bool CReeloutApp::InitInstance(const QStringList& arguments) {
  const AppArguments parsed = ParseArguments(arguments);
  if (!InterfaceIsJapanese()) {
    auto translator = std::make_unique<QTranslator>();
    // Without the file the interface stays Japanese; the movie names still follow the locale.
    if (LoadLanguageFile(*translator, LanguageFileFolders())) {
      QCoreApplication::installTranslator(translator.get());
      languageLibrary = std::move(translator);
    }
  }
  QApplication::setWindowIcon(AppIcon());
  CReeloutDlg dialog(UserMovieNames(), MakeSystemDrive, parsed.imagePath);
  if (!parsed.outputFolder.isEmpty()) dialog.SetOutputFolder(parsed.outputFolder);
  if (!parsed.screenshotFolder.isEmpty()) TakeScreenshots(parsed.screenshotFolder);
  dialog.OnInitDialog();
  RunModal(dialog);
  SetModalHook({});
  return false;
}

int CReeloutApp::ExitInstance() {
  if (languageLibrary) QCoreApplication::removeTranslator(languageLibrary.get());
  languageLibrary.reset();
  return 0;
}

}  // namespace reelout
