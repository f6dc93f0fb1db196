/*
 * Lets the user pick a drive from a list or name an image or device in the same editable field.
 * The constructor builds the controls and fills the list from the DriveChoice; Enter, the default
 * button and nothing else lead to OnSelect(), which hands the row and the text to the DriveChoice
 * to confirm. A refusal is shown in a box and leaves the dialog open, so the dialog is accepted
 * only with a confirmed source. Browsing just fills the field.
 */
#include "ui/qt/drive_select_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/qt/dialog_units.h"
#include "ui/qt/modal_hook.h"

namespace reelout {

CDriveSelectDlg::CDriveSelectDlg(DriveChoice& drives, const QString& typedSource, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), choice_(drives) {
  Build();
  OnInitDialog(typedSource);
}

void CDriveSelectDlg::Build() {
  setFont(DialogFont());
  const DialogUnits du(font());
  // Set before the frame is made, whose geometry is taken from the dialog's rect().
  setFixedSize(du.Size(187, 85));
  // No title bar, so the frame alone marks the window's edge.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  frame->setGeometry(rect());

  auto* prompt = new QLabel(tr("使用するドライブを選択してください"), this);
  prompt->setGeometry(du.Rect(7, 7, 154, 8));

  driveList_ = new QComboBox(this);
  driveList_->setEditable(true);
  // Typed text stays out of the list, whose rows must keep matching those of the DriveChoice.
  driveList_->setInsertPolicy(QComboBox::NoInsert);
  driveList_->setGeometry(du.Rect(7, 23, 155, 13));
  driveList_->setMaxVisibleItems(8);
  // The combo box would take Enter for itself and put back the row's text; here Enter
  // confirms what the field shows, as the default button does. The key reaches the box or its
  // field, depending on which of them holds the focus.
  driveList_->installEventFilter(this);
  // The line edit exists only once the box is editable, so this must come after setEditable().
  driveList_->lineEdit()->installEventFilter(this);

  browseButton_ = new QPushButton(QStringLiteral("..."), this);
  browseButton_->setToolTip(tr("ディスクイメージを開く"));
  // In a dialog a push button is auto-default unless told otherwise, and with the focus on it
  // would take Enter from the select button.
  browseButton_->setAutoDefault(false);
  browseButton_->setGeometry(du.Rect(164, 23, 18, 13));
  connect(browseButton_, &QPushButton::clicked, this, &CDriveSelectDlg::OnBrowse);

  selectButton_ = new QPushButton(tr("選択"), this);
  selectButton_->setDefault(true);
  selectButton_->setGeometry(du.Rect(68, 64, 50, 14));
  connect(selectButton_, &QPushButton::clicked, this, &CDriveSelectDlg::OnSelect);
}

void CDriveSelectDlg::OnInitDialog(const QString& typedSource) {
  for (const std::string& row : choice_.Open()) driveList_->addItem(QString::fromStdString(row));
  driveList_->setCurrentIndex(choice_.FirstRow());
  // After setCurrentIndex(), which puts the chosen row's text in the field and would overwrite the
  // typed source.
  if (!typedSource.isEmpty()) driveList_->setEditText(typedSource);
  driveList_->setFocus();
}

bool CDriveSelectDlg::eventFilter(QObject* watched, QEvent* event) {
  const bool field = watched == driveList_ || watched == driveList_->lineEdit();
  if (field && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnSelect();
      // The key ends here; passed on, it would also reach the combo box and the dialog's default
      // button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CDriveSelectDlg::OnSelect() {
  const std::string text = driveList_->currentText().toStdString();
  // The index alone is not enough: while the user edits the field, the combo box can keep the
  // index of the row chosen before. RowShown() therefore gets the text as well.
  const SourceRefusal refusal =
      choice_.Confirm(choice_.RowShown(driveList_->currentIndex(), text), text);
  // The dialog stays, and the user tries again.
  if (refusal) {
    ShowMessageBox(this, RefusalText(refusal), MessageKind::kError);
    return;
  }
  accept();
}

// Words a refusal in the interface's language, with its detail put in where the message has a
// place for it. A kind without a message gives an empty text.
QString CDriveSelectDlg::RefusalText(const SourceRefusal& refusal) {
  switch (refusal.kind) {
    case SourceRefusal::Kind::kUnusable:
      return tr("ディスクイメージまたはドライブを開けません:\n%1")
          .arg(QString::fromStdString(refusal.detail));
    case SourceRefusal::Kind::kNoDisc:
      return tr("ディスクが入っていないか、読み取れません。");
    case SourceRefusal::Kind::kOtherDisc:
      return tr("このゲームのディスクではありません (ボリューム名: \"%1\")。")
          .arg(QString::fromLatin1(refusal.detail));
    case SourceRefusal::Kind::kUnknownSize:
      return tr("ディスクの大きさ (%1 セクタ) がどの版とも合いません。")
          .arg(QString::fromStdString(refusal.detail));
    case SourceRefusal::Kind::kNotImage:
      return tr("ディスクイメージではありません (ISO 9660 のボリュームがありません)。");
    default:
      return QString();
  }
}

void CDriveSelectDlg::OnBrowse() {
  QFileDialog chooser(this, tr("ディスクイメージを開く"));
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilters({tr("ディスクイメージ (*.iso *.img *.bin)"), tr("すべてのファイル (*)")});
  // A cancelled chooser leaves the field as it was.
  if (RunModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  // The file is not opened yet; OnSelect() does that when the user confirms.
  driveList_->setEditText(chooser.selectedFiles().first());
}

}  // namespace reelout
