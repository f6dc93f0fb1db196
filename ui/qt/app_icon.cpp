/*
 * Puts both images into one QIcon, from which Qt picks by requested size.
 */
#include "ui/qt/app_icon.h"

namespace reelout {

QIcon AppIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/reelout/icons/reelout-32.png"), QSize(32, 32));
  icon.addFile(QStringLiteral(":/reelout/icons/reelout-16.png"), QSize(16, 16));
  return icon;
}

}  // namespace reelout
