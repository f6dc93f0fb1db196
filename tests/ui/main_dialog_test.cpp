// The main dialog as the user works it: the list and its marks, the keys, the menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <set>

#include "engine/catalogue.h"
#include "tests/ui/ui_test_support.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/movie_list.h"
#include "ui/qt/qt_settings_store.h"
#include "ui/qt/reelout_app.h"

namespace reelout::testing {
namespace {

// Works the main dialog through simulated clicks, keys and menu triggers, then compares its marks,
// lines and settings with what is expected. The fixture builds a new dialog for each test;
// OnInitDialog opens the modal drive dialog, so the script's handler has to be in place before
// that call. Marks are read back as sets of zero-based rows, which makes a surplus mark fail as
// surely as a missing one. Tests outside the fixture check the column arithmetic alone, or open
// several dialogs in turn over one settings file.
class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler dereferences the dialog pointer, which is set only once the constructor has
    // returned. That works because the drive dialog opens in OnInitDialog, one statement later.
    script.onDriveDialog = [this](CDriveSelectDlg& select) {
      mainVisibleAtDriveDialog = dialog->isVisible();
      driveDialogCentre = select.frameGeometry().center();
      select.reject();
    };
    dialog = std::make_unique<CReeloutDlg>(movieNamesJapanese, ListingBackend({"(E:) DVD"}, rows));
    dialog->OnInitDialog();
    dialog->show();
    // Mouse and key events need a window that is really on screen. If it does not appear in time,
    // the fatal failure in SetUp keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  }

  std::set<int> Marked() {
    std::set<int> marked;
    MovieSelection selection = dialog->List().Selection();
    for (int i = 0; i < kMovieCount; ++i) {
      // Only the value 1 counts as marked. The set holds row numbers from 0, so the movie
      // displayed as "03 : " is 2 here.
      if (selection[i] == 1) marked.insert(i);
    }
    return marked;
  }

  void DoubleClick(int row) {
    MovieList& list = dialog->List();
    QTreeWidgetItem* item = list.topLevelItem(row);
    // The item's rectangle is in viewport coordinates, so a row scrolled out of view would be
    // clicked outside the viewport and the event would miss it.
    list.scrollToItem(item);
    // A real double-click begins with a click; the list only takes one on the row it pressed.
    const QPoint centre = list.visualItemRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
  }

  ModalScript script;
  SelectedRows rows;
  // It starts as true so that the check for false fails if the drive dialog never opened.
  bool mainVisibleAtDriveDialog = true;
  QPoint driveDialogCentre;
  // Declared last and therefore destroyed first, while the script and the rows its backend was
  // given still exist.
  std::unique_ptr<CReeloutDlg> dialog;
};

TEST_F(MainDialogTest, InitialisationShowsTheDriveDialogFirstThenFiftyThreeUnmarkedRows) {
  EXPECT_EQ(script.driveDialogs, 1);
  EXPECT_FALSE(mainVisibleAtDriveDialog);
  // With no window of its own yet, the program puts its first dialog in the screen's middle.
  const QPoint screenCentre = dialog->screen()->availableGeometry().center();
  // The length is the sum of the horizontal and vertical distances. Centres are whole pixels, so
  // rounding can put each axis off by one.
  EXPECT_LE((driveDialogCentre - screenCentre).manhattanLength(), 2);
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Reelout v2.11"));
  MovieList& list = dialog->List();
  // Fatal, because topLevelItem returns null for a row past the end and the lines below
  // dereference it.
  ASSERT_EQ(list.topLevelItemCount(), kMovieCount);
  EXPECT_EQ(list.topLevelItem(0)->text(0),
            QString::fromUtf8("01 : ") + QString::fromUtf8(movieNamesJapanese[0]));
  EXPECT_EQ(list.topLevelItem(52)->text(0).left(5), QStringLiteral("53 : "));
  for (int row = 0; row < kMovieCount; ++row) EXPECT_TRUE(list.MarkText(row).isEmpty()) << row;
  EXPECT_TRUE(Marked().empty());
  EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Movie name"));
  EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Extract"));
  // The scroll bar's width is set aside before the split, the same arithmetic as SplitColumns.
  // Multiplying before dividing matters: for w = 203, 3 * w / 4 is 152, while 3 * (w / 4) would be
  // 150.
  const int w = list.contentsRect().width() - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(list.columnWidth(0), 3 * w / 4);
  EXPECT_EQ(list.columnWidth(1), w / 4);
  EXPECT_TRUE(dialog->StartButton().isDefault());
  // The keys act on a focused row, and it is there to see from the start.
  EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
  // Qt keeps the current item and the selection apart: the first takes the keys, the second is
  // what is drawn as chosen. Both are needed for the row to be usable and visible.
  EXPECT_TRUE(list.topLevelItem(0)->isSelected());
}

TEST_F(MainDialogTest, TheLongestNamesOfBothLanguagesShowWholeAndEveryTextIsItsTooltip) {
  // Both tables go through the same Japanese window, because the question is only whether the
  // widest text fits the line.
  for (const MovieNames* names : {&movieNamesJapanese, &movieNamesEnglish}) {
    for (int i = 0; i < kMovieCount; ++i) {
      // The name is appended after formatting, so a percent sign in it could not be read as a
      // conversion.
      const QString text =
          QString::asprintf("Extracting... %02d: ", i + 1) + QString::fromUtf8((*names)[i]);
      dialog->StatusLine(1).Show(text);
      EXPECT_TRUE(dialog->StatusLine(1).Fits()) << text.toStdString();
      EXPECT_EQ(dialog->StatusLine(1).toolTip(), text);
    }
  }
  // Only a text that truly cannot fit is elided, and it is whole in its tooltip.
  const QString longText = QString(200, QLatin1Char('W'));
  dialog->StatusLine(2).Show(longText);
  EXPECT_FALSE(dialog->StatusLine(2).Fits());
  EXPECT_EQ(dialog->StatusLine(2).toolTip(), longText);
  for (int row = 0; row < kMovieCount; ++row) {
    QTreeWidgetItem* item = dialog->List().topLevelItem(row);
    EXPECT_EQ(item->toolTip(0), item->text(0)) << row;
  }
}

TEST(MovieListColumns, TheWidthLeftOfTheScrollBarIsSplitThreeToOne) {
  struct Case {
    int listWidth, scrollBarWidth;
    int name, mark;
  };
  // In the first row 400 - 16 leaves 384, split into 288 and 96 with nothing over. In the second,
  // 203 gives 152.25 and 50.75, so one pixel stays unused. In the last, a single pixel is left and
  // both shares become 0.
  const Case cases[] = {
      {400, 16, 288, 96},
      {219, 16, 152, 50},  // 203: both shares rounded down
      {17, 16, 0, 0},
  };
  for (const Case& c : cases) {
    const ColumnWidths widths = SplitColumns(c.listWidth, c.scrollBarWidth);
    EXPECT_EQ(widths.name, c.name) << c.listWidth;
    EXPECT_EQ(widths.mark, c.mark) << c.listWidth;
  }
}

// The steps run in order on a list without marks whose first row is current; the set is the
// complete state expected afterwards.
struct MarkCase {
  const char* name;
  std::vector<std::pair<int, Qt::KeyboardModifiers>> steps;  // key, or -1 - row to double-click
  std::set<int> marked;
};

std::set<int> AllRows() {
  std::set<int> all;
  for (int i = 0; i < kMovieCount; ++i) all.insert(i);
  return all;
}

TEST_F(MainDialogTest, MarksFollowDoubleClicksAndControlKeys) {
  std::set<int> allButFive = AllRows();
  allButFive.erase(5);
  // Row 0 becomes -1 and row 52 becomes -53. Plain negation would leave row 0 at 0, while this
  // keeps every row below zero and apart from Qt's positive key codes. Applying the same formula
  // again gives the row back.
  const auto dbl = [](int row) { return std::pair<int, Qt::KeyboardModifiers>(-1 - row, {}); };
  const MarkCase cases[] = {
      {"double-click marks", {dbl(2)}, {2}},
      {"second double-click clears", {dbl(2), dbl(2)}, {}},
      {"third marks again", {dbl(2), dbl(2), dbl(2)}, {2}},
      {"last row", {dbl(52), dbl(0)}, {0, 52}},
      {"Ctrl+A marks all", {{Qt::Key_A, Qt::ControlModifier}}, AllRows()},
      {"Ctrl+A then Ctrl+X",
       {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}},
       {}},
      {"A alone", {{Qt::Key_A, Qt::NoModifier}}, {}},
      {"X alone keeps marks",
       {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::NoModifier}},
       AllRows()},
      {"Ctrl+A then a double-click", {{Qt::Key_A, Qt::ControlModifier}, dbl(5)}, allButFive},
      {"Space marks the focused row", {{Qt::Key_Space, Qt::NoModifier}}, {0}},
      {"Space again clears it",
       {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}},
       {}},
      {"Space follows the focus",
       {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}},
       {1}},
      {"Ctrl+Space is not a mark", {{Qt::Key_Space, Qt::ControlModifier}}, {}},
      {"Ctrl+I inverts the marks", {dbl(5), {Qt::Key_I, Qt::ControlModifier}}, allButFive},
  };
  for (const MarkCase& c : cases) {
    // All cases share one dialog, so the marks of the previous case are cleared first.
    QTest::keyClick(&dialog->List(), Qt::Key_X, Qt::ControlModifier);
    // Double-clicks and the Down key move the current row. Without this reset the Space cases,
    // which expect row 0 or the row after it, would depend on the case before them.
    dialog->List().setCurrentItem(dialog->List().topLevelItem(0));
    for (const auto& [step, modifiers] : c.steps) {
      if (step < 0) {
        DoubleClick(-1 - step);
      } else {
        QTest::keyClick(&dialog->List(), static_cast<Qt::Key>(step), modifiers);
      }
    }
    EXPECT_EQ(Marked(), c.marked) << c.name;
  }
}

// Edit's items, in their order, with the keys they show and the marks they leave.
TEST_F(MainDialogTest, TheEditMenuShowsItsKeysAndChangesTheMarksAsTheyDo) {
  // Edit is the second menu. QList::value gives a null pointer for an index out of range, which
  // the next line can report instead of crashing.
  QAction* edit = dialog->MenuBar().actions().value(1);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QString::fromUtf8("編集(&E)"));
  const QList<QAction*> items = edit->menu()->actions();
  struct Case {
    const char* text;
    const char* keys;
    std::set<int> marked;  // after the item, with row 5 marked before it
  };
  std::set<int> allButFive = AllRows();
  allButFive.erase(5);
  const Case cases[] = {{"すべてに印をつける(&A)", "Ctrl+A", AllRows()},
                        {"印をすべて外す(&C)", "Ctrl+X", {}},
                        {"印を反転する(&I)", "Ctrl+I", allButFive}};
  // The items are indexed by case below, and an extra entry, even a separator, changes the count
  // and fails here.
  ASSERT_EQ(items.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].keys);
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(cases[i].text));
    // toString gives the portable form by default, so the key names are the same whatever the
    // interface language.
    EXPECT_EQ(items[i]->shortcut().toString(), QString::fromLatin1(cases[i].keys));
    // Each item starts from row 5 alone, since the previous item left its own marks. That start
    // tells the three apart: all rows, no rows, and all rows but 5.
    dialog->List().SetAllMarks(false);
    DoubleClick(5);
    // Triggering the action bypasses the keyboard, so the item's effect is checked separately from
    // the shortcut it displays.
    items[i]->trigger();
    EXPECT_EQ(Marked(), cases[i].marked);
  }
}

TEST_F(MainDialogTest, OnlyTheExactMarkStringCountsAndAnyTextIsClearedByADoubleClick) {
  MovieList& list = dialog->List();
  // The text is written straight into the mark column, past the list's own toggling. Reading the
  // selection looks for the star itself, whereas a double-click clears whatever text is there, so
  // row 4 ends empty rather than starred.
  list.topLevelItem(4)->setText(1, QStringLiteral("x"));
  list.topLevelItem(6)->setText(1, QString::fromUtf8("★"));
  EXPECT_EQ(Marked(), std::set<int>{6});
  DoubleClick(4);
  EXPECT_TRUE(list.MarkText(4).isEmpty());
}

TEST_F(MainDialogTest, EscapeLeavesTheDialogOpen) {
  // QDialog closes on Escape by default. The key is sent both to the list, from which an unhandled
  // key passes up to its parent, and to the dialog itself.
  QTest::keyClick(&dialog->List(), Qt::Key_Escape);
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
}

// The movies a job from an image extracts at once: reelout-cli's default until chosen, the
// choice within 1 to 256, and a cancelled dialog changes nothing.
TEST_F(MainDialogTest, TheMoviesAtOnceAreChosenUnderSettings) {
  EXPECT_EQ(dialog->JobCount(), DefaultJobCount());
  QAction* item = MenuItem(dialog->MenuBar(), QString::fromUtf8("同時に変換する動画の数..."));
  ASSERT_NE(item, nullptr);
  struct Case {
    int typed;  // -1: cancelled
    int count;
  };
  // The order matters, as each case starts from the count the previous one left: cancelling keeps
  // the 3 chosen before it. 999 is above the input's maximum, so the field holds 256 by the time
  // it is accepted.
  const Case cases[] = {{3, 3}, {-1, 3}, {1, 1}, {999, 256}};
  for (const Case& c : cases) {
    // Zero is outside the range offered, so if the dialog did not open, the check of the maximum
    // would fail.
    int shown = 0;
    int most = 0;
    script.onInputDialog = [&](QInputDialog& input) {
      shown = input.intValue();
      most = input.intMaximum();
      if (c.typed < 0) return input.reject();
      input.setIntValue(c.typed);
      input.accept();
    };
    // The dialog must open on the count now in force, which over the four cases is the default, 3,
    // 3 and 1.
    const int before = dialog->JobCount();
    item->trigger();
    EXPECT_EQ(shown, before) << c.typed;
    EXPECT_EQ(most, 256);
    EXPECT_EQ(dialog->JobCount(), c.count) << c.typed;
  }
}

// The files a job writes: MPEG-2 and WAV until chosen, one item of three checked under Settings,
// the line below the output folder telling the choice, and the next start taking it.
TEST_F(MainDialogTest, TheFileChoiceIsOneCheckedItemUnderSettingsAndALineBelowTheFolder) {
  struct Case {
    const char* item;
    FileChoice files;
    const char* line;
  };
  // The initial choice stands last. Were it first, triggering it would change nothing and prove
  // nothing; here each of the three triggers makes a real change.
  const Case cases[] = {
      {"Matroska (.mkv)", FileChoice::kMatroska, "ファイル: Matroska (.mkv)"},
      {"両方", FileChoice::kBoth, "ファイル: MPEG-2 と WAV、Matroska (.mkv)"},
      {"MPEG-2 と WAV ファイル", FileChoice::kParts, "ファイル: MPEG-2 と WAV"},
  };
  EXPECT_EQ(dialog->Files(), FileChoice::kParts);
  EXPECT_EQ(dialog->FilesLine().text(), QString::fromUtf8(cases[2].line));
  const auto item = [&](const Case& c) {
    return MenuItem(dialog->MenuBar(), QString::fromUtf8(c.item));
  };
  for (const Case& c : cases) ASSERT_NE(item(c), nullptr) << c.item;
  EXPECT_TRUE(item(cases[2])->isChecked());
  for (const Case& c : cases) {
    item(c)->trigger();
    EXPECT_EQ(dialog->Files(), c.files) << c.item;
    EXPECT_EQ(dialog->FilesLine().text(), QString::fromUtf8(c.line)) << c.item;
    // Comparing addresses picks out the row just triggered, so each pass checks that its item is
    // on and the other two are off.
    for (const Case& other : cases) EXPECT_EQ(item(other)->isChecked(), &other == &c) << c.item;
    // Below the folder's line, above the buttons, and inside the window.
    const QRect line = dialog->FilesLine().geometry();
    // QRect's bottom is the last pixel row inside the rectangle, top + height - 1. The comparisons
    // hold as long as the widgets share a parent, since geometry is relative to it.
    EXPECT_GE(line.top(), dialog->FolderLine().geometry().bottom()) << c.item;
    EXPECT_LT(line.bottom(), dialog->StartButton().geometry().top()) << c.item;
    EXPECT_LE(line.right(), dialog->width()) << c.item;
    EXPECT_TRUE(dialog->FilesLine().Fits()) << c.item;
  }
}

TEST_F(MainDialogTest, MenuShowsTheAboutBoxAndTheDriveDialog) {
  ASSERT_NE(MenuItem(dialog->MenuBar(), QString::fromUtf8("バージョン情報(&A)")), nullptr);
  MenuItem(dialog->MenuBar(), QString::fromUtf8("バージョン情報(&A)"))->trigger();
  EXPECT_EQ(script.aboutBoxes, 1);
  // This replaces the fixture's handler, which rejects the dialog, so that the drive is now
  // confirmed.
  script.onDriveDialog = ConfirmOrLeave;
  MenuItem(dialog->MenuBar(), QString::fromUtf8("ドライブの選択"))->trigger();
  // The first of the two was opened by SetUp. It was rejected and recorded no row, which is why
  // the single 0 below comes from this second dialog.
  EXPECT_EQ(script.driveDialogs, 2);
  EXPECT_EQ(rows.rows, std::vector<int>{0});
  // Kept for last because it closes the window the other items belong to.
  MenuItem(dialog->MenuBar(), QString::fromUtf8("終了(&X)"))->trigger();
  EXPECT_FALSE(dialog->isVisible());
}

// The output folder, the movies at once, the file choice and the eject the user takes come back
// in the next run from the settings file; the command line overrides them for its run only.
TEST(MainDialogSettings, WhatTheUserChoosesIsRememberedAndTheCommandLineOverridesIt) {
  ModalScript script;
  TempDir folder;
  const QString file = QString::fromStdString((folder / "settings.ini").string());
  const QString chosen = QString::fromStdString((folder / "chosen").string());
  // The chooser is to accept an existing folder, so this one is made beforehand. The "given"
  // folder used later is only compared as a path and is not created.
  std::filesystem::create_directory(folder / "chosen");
  SelectedRows rows;
  // Stands for one run of the program: a new store over the same file and a new dialog that reads
  // from it.
  const auto open = [&](const DesktopSettings& start) {
    auto store = std::make_unique<QtSettingsStore>(file);
    auto dialog = std::make_unique<CReeloutDlg>(movieNamesJapanese, ListingBackend({}, rows), start,
                                                store.get());
    dialog->OnInitDialog();
    // The dialog holds a bare pointer to the store. A pair destroys its second member first, so
    // the dialog goes before the store it uses.
    return std::pair{std::move(store), std::move(dialog)};
  };
  {
    // The block ends this run: dialog and store are destroyed before the next ones open, so later
    // values can come only from the file.
    auto [store, dialog] = open({});
    script.onFileDialog = [&](QFileDialog& chooser) {
      chooser.setDirectory(chosen);
      chooser.selectFile(chosen);
      // QFileDialog declares accept as protected, while it is public in QDialog. The call is
      // virtual, so the chooser's own version still runs.
      static_cast<QDialog&>(chooser).accept();
    };
    dialog->OnOutputFolder();
    script.onInputDialog = [](QInputDialog& input) {
      input.setIntValue(5);
      input.accept();
    };
    dialog->OnJobCount();
    MenuItem(dialog->MenuBar(), QStringLiteral("Matroska (.mkv)"))->trigger();
    // A drive's tray can be opened: the item is there to choose.
    ASSERT_TRUE(dialog->EjectItem().isEnabled());
    dialog->EjectItem().trigger();
  }
  // The third run is the real proof of "for its run only": had the second stored its folder and
  // count, "given" and 2 would come back here in place of the chosen folder and 5.
  for (bool given : {false, true, false}) {
    SCOPED_TRACE(given ? "from the command line" : "remembered");
    // An empty path and a count of 0 mean that nothing was given, and the remembered values then
    // apply.
    const DesktopSettings start{
        {}, given ? folder / "given" : std::filesystem::path(), given ? 2 : 0};
    auto [store, dialog] = open(start);
    const QString shown = given ? QString::fromStdString((folder / "given").string()) : chosen;
    EXPECT_EQ(dialog->OutputFolder(), shown);
    // Only the end is compared, which leaves the wording in front of the path free.
    EXPECT_TRUE(dialog->FolderLine().text().endsWith(shown));
    EXPECT_EQ(dialog->JobCount(), given ? 2 : 5);
    // The command line in these runs carries neither a file choice nor an eject, so both are the
    // remembered ones in all three.
    EXPECT_EQ(dialog->Files(), FileChoice::kMatroska);
    EXPECT_EQ(dialog->FilesLine().text(), QString::fromUtf8("ファイル: Matroska (.mkv)"));
    EXPECT_TRUE(dialog->EjectItem().isChecked());
  }
}

}  // namespace
}  // namespace reelout::testing
