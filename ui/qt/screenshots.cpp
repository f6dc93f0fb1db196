#include "ui/qt/screenshots.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "ui/qt/about_dialog.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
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
}

}  // namespace

void TakeScreenshots(const QString& folder) {
  QDir().mkpath(folder);
  SetModalHook([folder](QDialog& dialog) {
    if (auto* select = qobject_cast<CDriveSelectDlg*>(&dialog)) {
      Grab(*select, folder, "drive.png");
      select->reject();
    } else if (auto* about = qobject_cast<CAboutDlg*>(&dialog)) {
      Grab(*about, folder, "about.png");
      about->accept();
    } else if (auto* main = qobject_cast<CReeloutDlg*>(&dialog)) {
      ShowExamples(*main);
      Grab(*main, folder, "main.png");
      main->OnAbout();
      main->close();
    } else {
      dialog.reject();
    }
  });
}

}  // namespace reelout
