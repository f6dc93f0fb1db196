#include "ui/qt/reelout_app.h"

#include <QApplication>
#include <cstdio>

#include "engine/catalogue.h"
#include "engine/job_thread.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/language.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/screenshots.h"

namespace reelout {

namespace {

// The value of the option at i ("--name VALUE", "-n VALUE" or "--name=VALUE"); i moves past
// what it takes. False when the argument is not that option.
bool TakeValue(const QStringList& arguments, qsizetype& i, QLatin1String name,
               QLatin1String shortName, QString& value) {
  const QString& argument = arguments[i];
  if ((argument == name || argument == shortName) && i + 1 < arguments.size()) {
    value = arguments[++i];
    return true;
  }
  if (!argument.startsWith(name + QLatin1Char('='))) return false;
  value = argument.mid(name.size() + 1);
  return true;
}

}  // namespace

AppArguments ParseArguments(const QStringList& arguments) {
  AppArguments parsed;
  QString jobs;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--screenshot") && i + 1 < arguments.size()) {
      parsed.screenshotFolder = arguments[++i];
    } else if (TakeValue(arguments, i, QLatin1String("--output"), QLatin1String("-o"),
                         parsed.outputFolder) ||
               TakeValue(arguments, i, QLatin1String("--jobs"), QLatin1String("-j"), jobs)) {
      continue;
    } else if (parsed.imagePath.isEmpty()) {
      parsed.imagePath = arguments[i];
    }
  }
  if (jobs.isEmpty()) return parsed;
  bool number = false;
  const int count = jobs.toInt(&number);
  if (number && count >= 1 && count <= kMaxJobCount && jobs.front().isDigit()) {
    parsed.jobs = count;
  } else {
    parsed.error = QStringLiteral("--jobs takes a number from 1 to %1").arg(kMaxJobCount);
  }
  return parsed;
}

int CReeloutApp::Run(const QStringList& arguments) {
  InitInstance(arguments);
  return ExitInstance();
}

bool CReeloutApp::InitInstance(const QStringList& arguments) {
  const AppArguments parsed = ParseArguments(arguments);
  // The program still starts, with the default in place of what it could not take.
  if (!parsed.error.isEmpty()) std::fprintf(stderr, "reelout: %s\n", qPrintable(parsed.error));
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
