/*
 * Builds the whole dialog in its constructor, placing each child in units measured from the dialog
 * font; the OK button closes it through accept.
 */
#include "ui/qt/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "reelout_version.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_units.h"

namespace reelout {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  // The font must be set before the units are made, since they measure font().
  setFont(DialogFont());
  const DialogUnits du(font());
  setWindowTitle(tr("Reeloutのﾊﾞｰｼﾞｮﾝ情報"));
  setFixedSize(du.Size(235, 55));

  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(32, 32));
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The union keeps at least 32x32 pixels, so a small font cannot clip the icon, while a larger
  // font may widen the area.
  icon->setGeometry(du.Rect(11, 17, 20, 20).united(QRect(du.X(11), du.Y(17), 32, 32)));

  // The same in every language, so not a text to translate.
  auto* version =
      new QLabel(QStringLiteral("Reelout Version ") + QString::fromLatin1(kVersion), this);
  version->setTextFormat(Qt::PlainText);
  version->setGeometry(du.Rect(40, 10, 119, 8));

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setDefault(true);
  ok->setGeometry(du.Rect(178, 7, 50, 14));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace reelout
