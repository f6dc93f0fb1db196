#pragma once
// The settings Reelout.exe remembers: string values of the user's registry key
// HKEY_CURRENT_USER\Software\Reelout.

#include "ui/desktop/settings_store.h"

namespace reelout {

class RegistryStore : public SettingsStore {
 public:
  std::optional<std::string> Read(const char* name) override;
  void Write(const char* name, const std::string& value) override;
};

}  // namespace reelout
