#pragma once
// The About box: the icon, the version text and OK.

#include <QDialog>

namespace reelout {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace reelout
