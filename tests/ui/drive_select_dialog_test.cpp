// The drive selection dialog over a backend of known drives, and over images the user names.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "tests/ui/ui_test_support.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/modal_hook.h"

namespace reelout::testing {
namespace {

// Works the selection dialog through its own widgets, then checks the dialog's result, the drive
// that DriveChoice holds and what the fakes recorded. A test builds a DriveChoice on a
// ListingBackend, which notes confirmed rows and closings in a SelectedRows, and opens
// CDriveSelectDlg on that choice. A row confirmed in the list stays with the backend, while an
// accepted path makes a CImageDrive the current drive. The ModalScript collects the messages of
// refusals, and each SelectedRows is declared before the DriveChoice that records into it, so it
// outlives it.
QStringList Rows(QComboBox& box) {
  QStringList rows;
  for (int i = 0; i < box.count(); ++i) rows << box.itemText(i);
  return rows;
}

// One listing: what the backend reports, and the combo box rows it must become. No drives at all
// still gives one row, the placeholder.
struct RowsCase {
  std::vector<std::string> drives;
  QStringList rows;
};

// Building the dialog is enough to fill the list; nothing is shown or clicked. The row texts must
// match the backend's strings exactly, down to the three spaces in "(F:)   3".
TEST(DriveSelectDialog, ListsTheBackendsDrivesOrThePlaceholderWithRowZeroSelected) {
  const RowsCase cases[] = {
      {{}, {QStringLiteral("C/DVD-ROM is not available.")}},
      {{"(D:) A B 1", "(E:) C D 2", "(F:)   3"},
       {QStringLiteral("(D:) A B 1"), QStringLiteral("(E:) C D 2"), QStringLiteral("(F:)   3")}},
  };
  ModalScript script;
  for (const RowsCase& c : cases) {
    SelectedRows selected;
    DriveChoice drives(ListingBackend(c.drives, selected));
    CDriveSelectDlg dialog(drives, QString());
    EXPECT_EQ(Rows(dialog.DriveList()), c.rows);
    EXPECT_EQ(dialog.DriveList().currentIndex(), 0);
  }
}

// Confirms row 2 of three, then builds a second dialog on the same DriveChoice. The backend object
// must be the same one, asked for its list a second time.
TEST(DriveSelectDialog, ConfirmingARowSelectsThatDriveAndASecondShowingListsAgain) {
  ModalScript script;
  TemporaryWorkingDirectory folder;
  SelectedRows selected;
  DriveChoice drives(ListingBackend({"(D:) one", "(E:) two", "(F:) three"}, selected,
                                    MasterImage(folder.Path(), {})));
  {
    CDriveSelectDlg dialog(drives, QString());
    dialog.DriveList().setCurrentIndex(2);
    dialog.SelectButton().click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  CDiscDrive* backend = drives.Current();
  CDriveSelectDlg again(drives, QString());
  EXPECT_EQ(drives.Current(), backend);  // created once
  // One listing for each dialog built, so 2. The cast holds because no image path was typed, which
  // leaves the backend as the current drive.
  EXPECT_EQ(static_cast<ListingDrive*>(backend)->listings, 2);
  EXPECT_EQ(again.DriveList().count(), 3);
  // The second dialog was built but not confirmed, so only the first one's row is recorded.
  EXPECT_EQ(selected.rows, std::vector<int>{2});
}

// closedAfterListings holds, for each closing, how many listings had been made by then. The first
// dialog closes at 0 and the second at 1, giving {0, 1}; a dialog that listed before it closed
// would give {1, 2}.
TEST(DriveSelectDialog, EveryShowingClosesTheDeviceBeforeListingAndEscapeLeavesNoneOpen) {
  ModalScript script;
  SelectedRows selected;
  DriveChoice drives(ListingBackend({"(D:) one", "(E:) two"}, selected));
  {
    CDriveSelectDlg first(drives, QString());
    first.DriveList().setCurrentIndex(1);
    first.SelectButton().click();
  }
  CDiscDrive* backend = drives.Current();
  {
    CDriveSelectDlg again(drives, QString());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
  }
  // Each showing gave up the device before it listed; the drive confirmed first is not chosen
  // again by leaving with Esc, so the backend stays in use with no device open.
  EXPECT_EQ(selected.closedAfterListings, (std::vector<int>{0, 1}));
  EXPECT_EQ(selected.rows, std::vector<int>{1});
  EXPECT_EQ(drives.Current(), backend);
}

TEST(DriveSelectDialog, ATypedImagePathBecomesTheDriveAndAnythingElseKeepsTheDialogOpen) {
  ModalScript script;
  TemporaryWorkingDirectory folder;
  const std::filesystem::path image = MasterImage(folder.Path(), {});
  // With an empty path the first case would type nothing and still expect to be accepted.
  ASSERT_FALSE(image.empty());
  struct Case {
    QString typed;
    bool accepted;
  };
  const Case cases[] = {
      {QString::fromStdString(image.string()), true},
      {QString::fromStdString((folder.Path() / "missing.iso").string()), false},
      {QString(), false},
  };
  for (const Case& c : cases) {
    SelectedRows selected;
    DriveChoice drives(ListingBackend({"(D:) drive"}, selected));
    CDriveSelectDlg dialog(drives, c.typed);
    // Cleared after construction, so that the count below covers the click alone.
    script.messages.clear();
    // Replaces the field's text without choosing a row. In the empty case "(D:) drive" is still in
    // the list, yet the click must be refused and no row recorded: the text decides, not the list.
    dialog.DriveList().setEditText(c.typed);
    dialog.SelectButton().click();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed.toStdString();
    EXPECT_EQ(script.messages.size(), c.accepted ? 0u : 1u);
    EXPECT_TRUE(selected.rows.empty());
    // Refused, the backend stays the drive in use.
    auto* imageDrive = dynamic_cast<CImageDrive*>(drives.Current());
    // The cast gives null while the backend is in use, and the test for null comes first so that
    // ImagePath() is asked only of an image drive.
    EXPECT_EQ(imageDrive != nullptr && imageDrive->ImagePath() == image, c.accepted);
    EXPECT_EQ(drives.Current() == &drives.Backend(), !c.accepted);
    EXPECT_EQ(CurrentImage(drives).isEmpty(), !c.accepted);
  }
}

TEST(DriveSelectDialog, APathGivenAtStartIsPreFilledAndEnterConfirmsIt) {
  ModalScript script;
  TemporaryWorkingDirectory folder;
  const std::filesystem::path image = MasterImage(folder.Path(), {});
  SelectedRows selected;
  DriveChoice drives(ListingBackend({}, selected));
  CDriveSelectDlg dialog(drives, QString::fromStdString(image.string()));
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.DriveList().currentText().toStdString(), image.string());
  QTest::keyClick(dialog.DriveList().lineEdit(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(static_cast<CImageDrive*>(drives.Current())->ImagePath(), image);
  // The one row is the placeholder of an empty backend. An editable QComboBox by default inserts
  // its text as a new row on Return, which would make the count 2.
  EXPECT_EQ(dialog.DriveList().count(), 1);  // the typed text was not added as a row
}

TEST(DriveSelectDialog, EscapeClosesWithoutASelection) {
  ModalScript script;
  SelectedRows selected;
  DriveChoice drives(ListingBackend({"(D:) drive"}, selected));
  CDriveSelectDlg dialog(drives, QString());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(selected.rows.empty());
}

// Sends the keys to the line edit inside the combo box, not to the dialog, so the field must not
// swallow them. Escape records no row; Return confirms row 0, selected from the start.
TEST(DriveSelectDialog, EscapeInTheDriveFieldClosesTooAndEnterThereConfirmsTheRow) {
  ModalScript script;
  struct Case {
    Qt::Key key;
    QDialog::DialogCode result;
    std::vector<int> rows;
  };
  const Case cases[] = {{Qt::Key_Escape, QDialog::Rejected, {}},
                        {Qt::Key_Return, QDialog::Accepted, {0}}};
  TemporaryWorkingDirectory folder;
  const std::filesystem::path image = MasterImage(folder.Path(), {});
  for (const Case& c : cases) {
    SelectedRows selected;
    DriveChoice drives(ListingBackend({"(D:) drive"}, selected, image));
    CDriveSelectDlg dialog(drives, QString());
    // A new QDialog's result is 0, the same as Rejected. Starting from -1 makes the Escape case
    // prove that the dialog really closed.
    dialog.setResult(-1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(dialog.DriveList().lineEdit(), c.key);
    EXPECT_EQ(dialog.result(), c.result) << c.key;
    EXPECT_EQ(selected.rows, c.rows) << c.key;
  }
}

}  // namespace
}  // namespace reelout::testing

namespace reelout::testing {
namespace {

// Runs the dialog as the program does and presses Enter where the focus is once it is up, with
// the field's text selected as it comes up; returns what the field showed then.
QString EnterInTheShownDialog(CDriveSelectDlg& dialog, ModalScript& script) {
  QString shown;
  script.onDriveDialog = [&](CDriveSelectDlg& select) {
    // QApplication::focusWidget() names a widget of the active window only, so the window is
    // activated before the focus is set and read.
    QApplication::setActiveWindow(&select);
    select.DriveList().lineEdit()->setFocus();
    select.DriveList().lineEdit()->selectAll();
    // Read before the key press, so that it is the text the user would be confirming.
    shown = select.DriveList().currentText();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &select, Qt::Key_Return);
    // A refused confirmation leaves the dialog open. Rejecting it here ends the modal run, and the
    // caller sees Rejected instead of a test that hangs.
    if (select.isVisible()) select.reject();
  };
  RunModal(dialog);
  return shown;
}

// Both blocks share one DriveChoice: the first makes the image the current drive, and the second
// starts from the path read back from it.
TEST(DriveSelectDialog, EnterConfirmsExactlyThePathTheFieldShowsAtStartAndWhenReopened) {
  ModalScript script;
  TemporaryWorkingDirectory folder;
  const std::filesystem::path image = MasterImage(folder.Path(), {});
  const QString path = QString::fromStdString(image.string());
  SelectedRows selected;
  DriveChoice drives(ListingBackend({}, selected));
  {
    // From the command line.
    CDriveSelectDlg dialog(drives, path);
    EXPECT_EQ(EnterInTheShownDialog(dialog, script), path);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentImage(drives), path);
  }
  {
    // Reopened from the menu: the image in use is shown again.
    CDriveSelectDlg dialog(drives, CurrentImage(drives));
    EXPECT_EQ(EnterInTheShownDialog(dialog, script), path);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentImage(drives), path);
  }
  EXPECT_TRUE(script.messages.empty());
  EXPECT_TRUE(selected.rows.empty());
}

TEST(DriveSelectDialog, ASourceThatIsNotAKnownGameDiscIsRefusedWithWhatIsWrong) {
  ModalScript script;
  TemporaryWorkingDirectory folder;
  // The game's identifier on a disc of 2048 sectors, another game's disc, a disc of nothing
  // but zeros and a text file.
  const std::filesystem::path odd = folder.Path() / "odd.iso";
  // Moved to a name of its own before MasterImage is called again in the same folder.
  std::filesystem::rename(MasterImage(folder.Path(), {}), odd);
  // 2048 sectors of 2048 bytes, 4,194,304 bytes in all; the refusal quotes the sector count.
  std::filesystem::resize_file(odd, 2048u * 2048);
  const std::filesystem::path other = folder.Path() / "other.iso";
  std::filesystem::rename(MasterImage(folder.Path(), {}, "OTHER_GAME"), other);
  const std::filesystem::path zeros = folder.Path() / "zeros.iso";
  // resize_file needs an existing file, so an empty one is created first; growing it fills it with
  // zeros.
  std::ofstream(zeros).close();
  std::filesystem::resize_file(zeros, 2048u * 2048);
  const std::filesystem::path text = folder.Path() / "notes.txt";
  std::ofstream(text) << "notes\n";
  struct Case {
    QString typed;       // empty: confirm the placeholder row
    const char* prefix;  // of the one message
  };
  // The zero disc is as large as odd.iso but must be refused as no disc image, so that verdict
  // comes ahead of the one on size. odd.iso carries the right volume name and fails on its size
  // alone.
  const Case cases[] = {
      {QString(), "ディスクが入っていないか"},
      {QString::fromStdString(other.string()),
       "このゲームのディスクではありません (ボリューム名: \"OTHER_GAME\")"},
      {QString::fromStdString(zeros.string()), "ディスクイメージではありません"},
      {QString::fromStdString(text.string()), "ディスクイメージではありません"},
      {QString::fromStdString(odd.string()), "ディスクの大きさ (2048 セクタ)"},
      {QString::fromStdString((folder.Path() / "missing.iso").string()),
       "ディスクイメージまたはドライブを開けません"},
  };
  for (const Case& c : cases) {
    SelectedRows selected;
    DriveChoice drives(ListingBackend({}, selected));
    CDriveSelectDlg dialog(drives, c.typed);
    // A value that neither accepting nor rejecting sets, so finding it unchanged after the click
    // shows that the dialog was not closed.
    dialog.setResult(-1);
    script.messages.clear();
    dialog.SelectButton().click();
    EXPECT_EQ(dialog.result(), -1) << c.prefix;  // still open
    // Fatal on failure, because the next check indexes the first message.
    ASSERT_EQ(script.messages.size(), 1u) << c.prefix;
    EXPECT_TRUE(script.messages[0].startsWith(QString::fromUtf8(c.prefix)))
        << script.messages[0].toStdString();
  }
}

}  // namespace
}  // namespace reelout::testing
