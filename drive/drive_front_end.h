#pragma once
// What a backend may ask of the front end that made it: a modal message box with a stop icon,
// and closing the main window (which ends the program). The ASPI backend asks when its library
// is missing or reports no adapter. Unset, messages go to standard error.

#include <functional>
#include <string>

namespace reelout {

struct DriveFrontEnd {
  std::function<void(const std::string&)> showMessage;
  std::function<void()> closeMainWindow;
};

}  // namespace reelout
