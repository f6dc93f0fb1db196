#pragma once
// Where a desktop program keeps the settings it remembers between runs: a few named texts, kept
// by each system in its own way (the Qt program's settings file, the registry of Reelout.exe).

#include <optional>
#include <string>

namespace reelout {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The text (UTF-8) kept under name; none when nothing is.
  virtual std::optional<std::string> Read(const char* name) = 0;
  virtual void Write(const char* name, const std::string& value) = 0;
};

}  // namespace reelout
