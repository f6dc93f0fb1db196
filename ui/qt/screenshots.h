#pragma once
// A hidden mode for documentation and checks: every dialog of a run is grabbed into a folder
// as it comes up (drive.png, main.png, about.png) and answered, and the program ends.

#include <QString>

namespace reelout {

// Installs the modal hook that does it; the main dialog's run then drives the rest.
void TakeScreenshots(const QString& folder);

}  // namespace reelout
