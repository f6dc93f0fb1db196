#include "ui/qt/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
  QStringList folders{program, QDir(program).filePath(QStringLiteral("../share/reelout"))};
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

}  // namespace reelout
