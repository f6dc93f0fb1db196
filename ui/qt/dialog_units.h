#pragma once
// Dialog layouts are given in dialog units: a quarter of the font's average character width
// across, an eighth of its height down. Scaling by the font in use keeps every text inside its
// control whatever font and screen the system has.

#include <QFont>
#include <QRect>
#include <QSize>

namespace reelout {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int units) const { return units * baseX_ / 4; }
  int Y(int units) const { return units * baseY_ / 8; }
  QRect Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
  }
  QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }

 private:
  int baseX_;
  int baseY_;
};

// The font every dialog of the program uses: the system's own face at 9 points.
QFont DialogFont();

}  // namespace reelout
