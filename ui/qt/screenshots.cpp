#include "ui/qt/screenshots.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

#include "ui/desktop/job_controller.h"
#include "ui/desktop/overwrite_question.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
#include "ui/qt/job_boxes.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/movie_list.h"

namespace reelout {

namespace {

void Grab(QWidget& widget, const QString& folder, const char* name) {
  widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// A few marks, the status lines as a job shows them and the longest file choice, so the picture
// shows the dialog at work and whether its texts fit.
void ShowExamples(CReeloutDlg& main) {
  main.SetFiles(FileChoice::kBoth);
  for (int row : {0, 2, 3}) main.List().ToggleMark(row);
  const QString first = main.List().topLevelItem(0)->text(0).section(QStringLiteral(" : "), 1);
  main.StatusLine(1).Show(QStringLiteral("Extracting... 01: ") + first);
  main.StatusLine(2).Show(QStringLiteral("frames: 120/1840"));
  main.Progress().setFormat(QStringLiteral("1/3   %p%"));
  main.Progress().setValue(120 * 1000 / 1840 / 3);
  const auto word = [](const char* text) {
    return QCoreApplication::translate("reelout::CReeloutDlg", text).toStdString();
  };
  main.TimeLine().Show(QString::fromStdString(
      JobTimeLine({"0:42", "3:10", "5.3 MB/s", "1.9\u00d7"}, word("経過 %1"), word("残り %1"))));
}

// How an aborted job leaves the window once its last box is closed.
void ShowFinish(CReeloutDlg& main) {
  main.StatusLine(1).Show(QStringLiteral("Incomplete: 01, 03."));
  main.StatusLine(2).Show(QString());
  main.TimeLine().Show(QString());
  main.Progress().setFormat(QCoreApplication::translate("reelout::CReeloutDlg", "%1 (中断)")
                                .arg(QStringLiteral("2/3   %p%")));
  main.Progress().setValue(400);
}

// The Edit menu as it drops down, with its keys, and the Settings menu.
void GrabMenus(CReeloutDlg& main, const QString& folder) {
  const std::pair<int, const char*> menus[] = {{1, "edit-menu.png"}, {2, "settings-menu.png"}};
  for (const auto& [index, name] : menus) {
    QMenu* menu = main.MenuBar().actions().value(index)->menu();
    menu->adjustSize();
    Grab(*menu, folder, name);
  }
}

// The disc's contents are read beside the window: the pictures wait for them.
void WaitForContents(CReeloutDlg& main) {
  const QDeadlineTimer deadline(10000);
  while (!main.Settled() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// The list as the disc's contents leave it, a row's tip shown over it: the screen is grabbed,
// as the tip is a window of its own.
void GrabContents(CReeloutDlg& main, const QString& folder) {
  MovieList& list = main.List();
  for (int row : {0, 2}) list.ToggleMark(row);
  QTreeWidgetItem* item = list.topLevelItem(2);
  const QRect row = list.visualItemRect(item);
  const QPoint at = list.viewport()->mapToGlobal(row.center());
  QToolTip::showText(at, item->toolTip(0), list.viewport());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QRect area = main.frameGeometry();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->inherits("QTipLabel")) area |= window->geometry();
  }
  QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .save(QDir(folder).filePath(QStringLiteral("contents.png")));
  QToolTip::hideText();
  list.Apply(MarkCommand::kClearMarks);
}

// The boxes whose texts or default answers are the program's: the two questions, the
// refusal of a file that is no disc image and the tray that stayed shut. The hook grabs each under
// the name set here.
QString boxName;

void AskQuestions(CReeloutDlg& main) {
  boxName = QStringLiteral("quit.png");
  JobBoxes::Ask(&main, QuitQuestion());
  ExistingOutputs existing;
  existing.files = {
      main.List().topLevelItem(0)->text(0).section(QStringLiteral(" : "), 1).toStdString() +
      ".m2v"};
  boxName = QStringLiteral("overwrite.png");
  JobBoxes::Ask(&main, OverwriteQuestion(existing));
  boxName = QStringLiteral("not-image.png");
  ShowMessageBox(&main, CDriveSelectDlg::RefusalText({SourceRefusal::Kind::kNotImage, {}}),
                 MessageKind::kError);
  boxName = QStringLiteral("eject-failed.png");
  ShowMessageBox(&main, CReeloutDlg::NoticeText(Notice::kEjectFailed, {}), MessageKind::kError);
}

}  // namespace

void TakeScreenshots(const QString& folder) {
  QDir().mkpath(folder);
  SetModalHook([folder](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
      Grab(*box, folder, boxName.toLatin1().constData());
      box->reject();
      return;
    }
    if (auto* select = qobject_cast<CDriveSelectDlg*>(&dialog)) {
      Grab(*select, folder, "drive.png");
      // The image shown is the disc the main window's pictures show the contents of.
      select->OnSelect();
      if (select->isVisible()) select->reject();
    } else if (auto* about = qobject_cast<CAboutDlg*>(&dialog)) {
      Grab(*about, folder, "about.png");
      about->accept();
    } else if (auto* main = qobject_cast<CReeloutDlg*>(&dialog)) {
      WaitForContents(*main);
      GrabContents(*main, folder);
      ShowExamples(*main);
      Grab(*main, folder, "main.png");
      ShowFinish(*main);
      Grab(*main, folder, "finish.png");
      GrabMenus(*main, folder);
      AskQuestions(*main);
      main->OnAbout();
      main->close();
    } else {
      dialog.reject();
    }
  });
}

}  // namespace reelout
