#pragma once
// The application icon, in its 32 and 16 pixel images.

#include <QIcon>

namespace reelout {

QIcon AppIcon();

}  // namespace reelout
