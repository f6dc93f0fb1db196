#pragma once
// The small modal dialog in which the user chooses the CD/DVD drive, or names a disc image or
// a device path in its editable field.

#include <QDialog>

#include "engine/disc_check.h"
#include "ui/qt/drive_choice.h"

class QComboBox;
class QPushButton;

namespace reelout {

class CDriveSelectDlg : public QDialog {
  Q_OBJECT

 public:
  // typedSource, when given, stands in the editable field as if the user had typed it.
  CDriveSelectDlg(DriveChoice& drives, const QString& typedSource, QWidget* parent = nullptr);
  ~CDriveSelectDlg() override;

  QComboBox& DriveList() { return *driveList_; }
  QPushButton& SelectButton() { return *selectButton_; }
  QPushButton& BrowseButton() { return *browseButton_; }

  void OnSelect();
  void OnBrowse();
  // What is wrong with a source in the interface's language; empty when it is a known edition
  // of the game's disc.
  static QString SourceProblem(const DiscCheck& check);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void OnInitDialog(const QString& typedSource);
  // The listed row the field shows; -1 when it shows anything else.
  int SelectedRow() const;

  DriveChoice& drives_;
  QComboBox* driveList_ = nullptr;
  QPushButton* selectButton_ = nullptr;
  QPushButton* browseButton_ = nullptr;
};

}  // namespace reelout
