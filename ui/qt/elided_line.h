#pragma once
// A line of text in the main dialog that never clips mid-character: the text shows whole
// wherever it fits, elided with "…" where it truly cannot, and always whole as the tooltip.

#include <QLabel>

namespace reelout {

class ElidedLine : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLine(QWidget* parent, Qt::TextElideMode elide = Qt::ElideRight);
  void Show(const QString& text);
  // Whether the text is shown whole.
  bool Fits() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode elide_;
};

}  // namespace reelout
