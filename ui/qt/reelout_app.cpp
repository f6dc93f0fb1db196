#include "ui/qt/reelout_app.h"

#include <QApplication>
#include <cstdio>

#include "engine/catalogue.h"
#include "options/desktop_options.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/language.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/screenshots.h"

namespace reelout {

AppArguments ParseArguments(const QStringList& arguments) {
  std::vector<std::string> utf8;
  for (qsizetype i = 1; i < arguments.size(); ++i) utf8.push_back(arguments[i].toStdString());
  const options::DesktopOptions parsed =
      options::ParseDesktopOptions(utf8, options::DesktopProgram::kQt);
  AppArguments taken;
  taken.imagePath = QString::fromStdString(parsed.imagePath);
  taken.outputFolder = QString::fromStdString(parsed.output);
  taken.jobs = parsed.jobs.value_or(0);
  taken.names = parsed.names;
  taken.screenshotFolder = QString::fromStdString(parsed.screenshotFolder);
  taken.help = parsed.help;
  taken.version = parsed.version;
  taken.error = QString::fromStdString(parsed.error);
  return taken;
}

int CReeloutApp::Run(const QStringList& arguments) {
  InitInstance(arguments);
  return ExitInstance();
}

bool CReeloutApp::InitInstance(const QStringList& arguments) {
  const AppArguments parsed = ParseArguments(arguments);
  // The program still starts, with the default in place of what it could not take.
  if (!parsed.error.isEmpty()) std::fprintf(stderr, "reelout: %s\n", qPrintable(parsed.error));
  if (parsed.help || parsed.version) {
    std::fputs((parsed.help ? options::DesktopUsage("reelout") : options::DesktopVersion("reelout"))
                   .c_str(),
               stdout);
    return false;
  }
  if (!InterfaceIsJapanese()) {
    auto translator = std::make_unique<QTranslator>();
    // Without the file the interface stays Japanese; the movie names still follow the locale.
    if (LoadLanguageFile(*translator, LanguageFileFolders())) {
      QCoreApplication::installTranslator(translator.get());
      languageLibrary = std::move(translator);
    }
  }
  QApplication::setWindowIcon(AppIcon());
  const MovieNames& names = parsed.names ? MovieNamesIn(*parsed.names == "ja") : UserMovieNames();
  CReeloutDlg dialog(names, MakeSystemDrive, parsed.imagePath);
  if (!parsed.outputFolder.isEmpty()) dialog.SetOutputFolder(parsed.outputFolder);
  if (parsed.jobs > 0) dialog.SetJobCount(parsed.jobs);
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
