#include "ui/qt/dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

namespace reelout {

namespace {
constexpr int kDialogPointSize = 9;
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics metrics(font);
  // The average width of the Latin letters, rounded, as dialog templates have always measured.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  baseY_ = metrics.height();
}

QFont DialogFont() {
  QFont font = QApplication::font();
  font.setPointSize(kDialogPointSize);
  return font;
}

}  // namespace reelout
