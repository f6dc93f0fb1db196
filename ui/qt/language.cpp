#include "ui/qt/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

#include "engine/catalogue.h"

namespace reelout {

bool InterfaceIsJapanese() {
  // The same decision as for the movie names, so that on Windows both follow the user's
  // locale identifier and elsewhere the locale of the environment.
  return UserLocaleIsJapanese();
}

QStringList LanguageFileFolders() {
  const QString program = QCoreApplication::applicationDirPath();
  // Beside the program in its build folder; in the data folder of the tree it was installed
  // into, found from the program's own place.
  QStringList folders{
      program,
      QDir::cleanPath(QDir(program).filePath(QStringLiteral(REELOUT_INSTALLED_LANGUAGE_FOLDER)))};
  folders += QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
  return folders;
}

bool LoadLanguageFile(QTranslator& translator, const QStringList& folders) {
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kLanguageFileName));
    if (QFileInfo(path).isFile() && translator.load(path)) return true;
  }
  return false;
}

bool LoadToolkitJapanese(QTranslator& translator) {
  return translator.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace reelout
