#pragma once
// The small modal dialog in which the user chooses the CD/DVD drive, or names a disc image or
// a device path in its editable field.

#include <QDialog>

#include "ui/desktop/drive_dialog.h"

class QComboBox;
class QPushButton;

namespace reelout {

class CDriveSelectDlg : public QDialog {
  Q_OBJECT

 public:
  // typedSource, when given, stands in the editable field as if the user had typed it.
  CDriveSelectDlg(DriveChoice& drives, const QString& typedSource, QWidget* parent = nullptr);

  QComboBox& DriveList() { return *driveList_; }
  QPushButton& SelectButton() { return *selectButton_; }
  QPushButton& BrowseButton() { return *browseButton_; }

  void OnSelect();
  void OnBrowse();
  // A refusal in the interface's language.
  static QString RefusalText(const SourceRefusal& refusal);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void OnInitDialog(const QString& typedSource);

  DriveDialog choice_;
  QComboBox* driveList_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* browseButton_ = nullptr;
};

}  // namespace reelout
