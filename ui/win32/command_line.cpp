#include "ui/win32/command_line.h"

namespace reelout {

AppArguments ParseArguments(const std::vector<std::wstring>& arguments) {
  AppArguments parsed;
  const std::wstring joined = L"--output=";
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    if ((argument == L"--output" || argument == L"-o") && i + 1 < arguments.size()) {
      parsed.outputFolder = arguments[++i];
    } else if (argument.rfind(joined, 0) == 0) {
      parsed.outputFolder = argument.substr(joined.size());
    } else if (parsed.imagePath.empty()) {
      parsed.imagePath = argument;
    }
  }
  return parsed;
}

}  // namespace reelout
