#pragma once
// The settings the Qt program remembers, in Qt's settings of the user (organisation and
// program "Reelout"), or in a file of their own where a test says.

#include <QSettings>
#include <QString>

#include "ui/desktop/settings_store.h"

namespace reelout {

class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  // The settings in the INI file at path.
  explicit QtSettingsStore(const QString& path);

  std::optional<std::string> Read(const char* name) override;
  void Write(const char* name, const std::string& value) override;

 private:
  QSettings settings_;
};

}  // namespace reelout
