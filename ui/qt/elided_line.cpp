/*
 * Paints the label's text shortened to the present width, while QLabel keeps it whole for Fits and
 * later repaints.
 */
#include "ui/qt/elided_line.h"

#include <QPainter>

namespace reelout {

ElidedLine::ElidedLine(QWidget* parent, Qt::TextElideMode elide) : QLabel(parent), elide_(elide) {
  setTextFormat(Qt::PlainText);
}

void ElidedLine::Show(const QString& text) {
  setText(text);
  setToolTip(text);
}

bool ElidedLine::Fits() const {
  return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

// QLabel's own painting is not called, as it would draw the full text too.
void ElidedLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  painter.drawText(area, static_cast<int>(alignment()),
                   fontMetrics().elidedText(text(), elide_, area.width()));
}

}  // namespace reelout
