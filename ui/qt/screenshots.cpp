#include "ui/qt/screenshots.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "ui/qt/about_dialog.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/movie_list.h"

namespace reelout {

namespace {

void Grab(QWidget& widget, const QString& folder, const char* name) {
  widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// A few marks and the status lines as a job shows them, so the picture shows the dialog at
// work and whether its texts fit.
void ShowExamples(CReeloutDlg& main) {
  for (int row : {0, 2, 3}) main.List().ToggleMark(row);
  const QString first = main.List().topLevelItem(0)->text(0).section(QStringLiteral(" : "), 1);
  main.StatusLine(1).setText(QStringLiteral("Extracting... 01: ") + first);
  main.StatusLine(2).setText(QStringLiteral("frames: 120/1840"));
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
