/*
 * Stores settings as text in a QSettings object, reading names as Latin-1 and converting values
 * between UTF-8 and QString.
 */
#include "ui/qt/qt_settings_store.h"

namespace reelout {

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Reelout"),
                QStringLiteral("Reelout")) {}

QtSettingsStore::QtSettingsStore(const QString& path) : settings_(path, QSettings::IniFormat) {}

std::optional<std::string> QtSettingsStore::Read(const char* name) {
  const QString key = QString::fromLatin1(name);
  // The key is looked up first, so a missing setting gives nullopt and stays distinct from one
  // stored as empty text.
  if (!settings_.contains(key)) return std::nullopt;
  return settings_.value(key).toString().toStdString();
}

void QtSettingsStore::Write(const char* name, const std::string& value) {
  settings_.setValue(QString::fromLatin1(name), QString::fromStdString(value));
  // Written at once: a program ended by its session still remembers.
  settings_.sync();
}

}  // namespace reelout
