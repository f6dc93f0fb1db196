/*
 * Lays out the main window and connects it to the job logic, which lives in job_ and not here.
 * Menu items and buttons call into job_ or settings_, and job_ calls back through the Show, Ask
 * and Wait methods to change what the window displays. The worker's messages, results and progress
 * arrive through QtJobUi and are passed on to job_. The window must be built before QtJobUi, which
 * holds on to its status lines, and OnInitDialog() must run before a job can start. Closing goes
 * through done(), which stops the job before the window goes.
 */
#include "ui/qt/main_dialog.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "engine/status_text.h"
#include "reelout_version.h"
#include "ui/desktop/contents_texts.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
#include "ui/qt/job_boxes.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/movie_list.h"
#include "ui/qt/qt_job_ui.h"

namespace reelout {

namespace {
// The intervals in milliseconds at which a wait asks job_ again; the shorter one serves closing,
// where the user is waiting for the window to go.
constexpr int kWaitPollMs = 50;
constexpr int kJoinPollMs = 10;
// The rows below the status lines that the first layout did not have: the job's progress
// bar, its time, the output folder and the file choice. Everything under them moves down by
// this many dialog units.
constexpr int kAddedRows = 32;
// The bar's range is the whole of JobProgressDisplay, so PerMille() can be set as its value
// unscaled.
constexpr int kProgressSteps = JobProgressDisplay::kWhole;

QString PlainTitle() {
  return QStringLiteral("Reelout v") + QString::fromLatin1(kVersion);
}

// Where widget stands centred on the screen this window is on.
QPoint ScreenCentre(const QWidget& widget) {
  const QRect screen = widget.screen()->availableGeometry();
  // The centre of a rectangle of the widget's size at the origin is the distance from its corner
  // to its middle. On a 1920 by 1080 area a 400 by 300 widget gets (959, 539) less (199, 149), so
  // its corner stands at (760, 390).
  return screen.center() - QRect(QPoint(), widget.size()).center();
}

// The file choice's menu item and line, in the order of FileChoice.
struct FilesTexts {
  const char* item;
  const char* line;
};
// QT_TRANSLATE_NOOP only marks the texts for the language file; tr() looks them up when they are
// shown. The context named here must stay the class's own, or tr() would not find them.
constexpr FilesTexts kFilesTexts[] = {
    {QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "MPEG-2 と WAV ファイル"),
     QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "ファイル: MPEG-2 と WAV")},
    {QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "Matroska (.mkv)"),
     QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "ファイル: Matroska (.mkv)")},
    {QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "両方"),
     QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "ファイル: MPEG-2 と WAV、Matroska (.mkv)")},
};

// The Edit menu's items, in the order of MarkCommand.
constexpr const char* kMarkTexts[] = {
    QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "すべてに印をつける(&A)"),
    QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "印をすべて外す(&C)"),
    QT_TRANSLATE_NOOP("reelout::CReeloutDlg", "印を反転する(&I)"),
};

// Goes through UTF-16, which QString uses itself, so that no name passes through the system's
// narrow encoding.
QString FromPath(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

}  // namespace

CReeloutDlg::CReeloutDlg(const MovieNames& names, DriveChoice::BackendFactory backend,
                         const QString& typedSource, QWidget* parent)
    : CReeloutDlg(names, std::move(backend),
                  {std::filesystem::path(typedSource.toStdU16String()), {}, 0}, nullptr, parent) {}

CReeloutDlg::CReeloutDlg(const MovieNames& names, DriveChoice::BackendFactory backend,
                         const DesktopSettings& start, SettingsStore* store, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      names_(names),
      drives_(std::move(backend)),
      settings_(start, names, store),
      job_(*this, drives_, settings_) {
  // First, because the lines below write into widgets it creates and QtJobUi takes references to
  // two of them.
  Build();
  ShowOutputFolder();
  ShowFiles();
  // The default way to open a folder; SetFolderOpener() puts another in its place.
  openFolder_ = [](const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  };
  // Qt does nothing for a window that is active.
  alert_ = [this] { QApplication::alert(this); };
  jobUi_ = std::make_unique<QtJobUi>(
      *statusLine1_, *statusLine2_,
      [this](const QString& text, MessageKind kind) {
        job_.OnJobMessage(text.toStdString(), kind);
      },
      [this](const JobResult& result) { job_.OnJobResult(result); }, [this] { job_.OnJobEnded(); });
  connect(jobUi_.get(), &QtJobUi::ProgressShown, this,
          [this](const JobProgress& progress) { job_.OnProgress(progress); });
  // Each wait has its own repeating timer, so several can run at once, and each calls OnWait()
  // until StopWait() ends it.
  for (Wait wait : {Wait::kHeldStart, Wait::kDriveDialog, Wait::kClose, Wait::kDisc}) {
    QTimer& timer = waits_[static_cast<size_t>(wait)];
    timer.setInterval(wait == Wait::kClose ? kJoinPollMs : kWaitPollMs);
    connect(&timer, &QTimer::timeout, this, [this, wait] { job_.OnWait(wait); });
  }
}

// Covers a window destroyed without done(). After done() it runs a second time, so FinishJob()
// must bear being repeated.
CReeloutDlg::~CReeloutDlg() {
  FinishJob();
}

void CReeloutDlg::Build() {
  setFont(DialogFont());
  setWindowTitle(PlainTitle());
  setWindowIcon(AppIcon());
  // Before the layout, since the menu bar's height moves everything else down.
  BuildMenu();
  const DialogUnits du(font());
  const int top = menuBar_->sizeHint().height();
  // Takes dialog units counted from below the menu bar and adds its height in pixels.
  auto place = [&](QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(du.Rect(x, y, width, height).translated(0, top));
  };

  list_ = new MovieList(this);
  place(list_, 7, 7, 131, 144);
  connect(list_, &MovieList::MarksChanged, this, [this] {
    job_.OnMarksChanged();
    ShowMarkedLine();
  });
  markedLine_ = new ElidedLine(this);
  place(markedLine_, 7, 155, 131, 8);

  auto* label = new QLabel(tr("状態 :"), this);
  place(label, 7, 173, 18, 8);
  // The label takes the room its text needs, and the status lines start after it.
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  // At least 29 units from the left, or further when a translated label is wider than its place.
  const int lineLeft = std::max(du.X(29), label->geometry().right() + du.X(3));
  statusLine1_ = new ElidedLine(this);
  statusLine2_ = new ElidedLine(this);
  // The dialog grows as wide as the longest movie name of either language needs.
  const int lineWidth = std::max(du.X(138) - lineLeft, LineWidthNeeded());
  // What the lines need beyond the normal right edge at 138 units, never negative because of the
  // max above. If that edge is at 241 pixels, the lines start at 50 and need 250, extra is 59, and
  // the list, the bar and the other lines widen by as much.
  const int extra = lineLeft + lineWidth - du.X(138);
  for (auto [line, y] : {std::pair{statusLine1_, 174}, std::pair{statusLine2_, 191}}) {
    place(line, 29, y, 109, 8);
    // Keeps the height and row just placed, and replaces the left edge and width with the measured
    // ones.
    line->setGeometry(lineLeft, line->y(), lineWidth, line->height());
  }
  list_->resize(list_->width() + extra, list_->height());
  markedLine_->resize(markedLine_->width() + extra, markedLine_->height());

  progress_ = new QProgressBar(this);
  place(progress_, 7, 203, 131, 8);
  progress_->resize(progress_->width() + extra, progress_->height());
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  timeLine_ = new ElidedLine(this);
  // Elided in the middle, so that both the start of the path and its last folder stay readable.
  folderLine_ = new ElidedLine(this, Qt::ElideMiddle);
  filesLine_ = new ElidedLine(this);
  for (auto [line, y] :
       {std::pair{timeLine_, 213}, std::pair{folderLine_, 223}, std::pair{filesLine_, 233}}) {
    place(line, 7, y, 131, 8);
    line->resize(line->width() + extra, line->height());
  }

  startButton_ = new QPushButton(tr("変換開始"), this);
  startButton_->setDefault(true);
  place(startButton_, 20, 216 + kAddedRows, 50, 14);
  connect(startButton_, &QPushButton::clicked, this, &CReeloutDlg::OnStart);
  abortButton_ = new QPushButton(tr("中断"), this);
  // With the focus on it, Enter presses this button, as in any dialog; elsewhere Enter is the
  // start button's.
  abortButton_->setAutoDefault(true);
  place(abortButton_, 73, 216 + kAddedRows, 50, 14);
  connect(abortButton_, &QPushButton::clicked, this, &CReeloutDlg::OnAbort);
  for (QPushButton* button : {startButton_, abortButton_})
    button->move(button->x() + extra / 2, button->y());

  // 145 units are the 131 of the list with a margin of 7 on either side; extra is already in
  // pixels and is added unscaled.
  const QSize client = du.Size(145, 237 + kAddedRows) + QSize(extra, 0);
  setFixedSize(client.width(), client.height() + top);
  menuBar_->setGeometry(0, 0, client.width(), top);
  list_->setFocus();
}

// Measures both languages' names, whichever is in use, along with the file choice's lines. It
// needs the font set first, as Build() does.
int CReeloutDlg::LineWidthNeeded() const {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (const MovieNames* names : {&movieNamesJapanese, &movieNamesEnglish}) {
    for (int i = 0; i < kMovieCount; ++i) {
      // Status line 1 as the engine writes it while a movie is extracted.
      const QString text = QString::fromStdString(ExtractingText(i, *names));
      widest = std::max(widest, metrics.horizontalAdvance(text));
    }
  }
  for (FileChoice files : kFileChoices) {
    widest = std::max(widest, metrics.horizontalAdvance(FilesLineText(files)));
  }
  // A little room for the text's side bearings.
  return widest + metrics.averageCharWidth();
}

void CReeloutDlg::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  QMenu* file = menuBar_->addMenu(tr("ファイル(&F)"));
  file->addAction(tr("終了(&X)"), this, &QWidget::close);
  AddMarkCommands(*menuBar_->addMenu(tr("編集(&E)")));
  QMenu* settings = menuBar_->addMenu(tr("環境設定(&S)"));
  settings->addAction(tr("ドライブの選択"), this, &CReeloutDlg::OnSelectDrive);
  settings->addAction(tr("出力先フォルダ..."), this, &CReeloutDlg::OnOutputFolder);
  settings->addAction(tr("同時に変換する動画の数..."), this, &CReeloutDlg::OnJobCount);
  // The item's triggered signal passes its new checked state, which is stored at once.
  ejectItem_ = settings->addAction(tr("変換後にディスクを取り出す"), this,
                                   [this](bool on) { settings_.SetEjectWhenDone(on); });
  ejectItem_->setCheckable(true);
  // setChecked() does not emit triggered, so showing the stored setting does not write it again.
  ejectItem_->setChecked(settings_.EjectWhenDone());
  AddFileChoices(*settings);
  QMenu* help = menuBar_->addMenu(tr("ヘルプ(&H)"));
  help->addAction(tr("バージョン情報(&A)"), this, &CReeloutDlg::OnAbout);
}

// The keys work in the list as from the menu, which shows them.
void CReeloutDlg::AddMarkCommands(QMenu& edit) {
  for (const MarkCommandKey& key : kMarkCommands) {
    QAction* item = edit.addAction(tr(kMarkTexts[static_cast<size_t>(key.command)]), this,
                                   [this, command = key.command] { list_->Apply(command); });
    // Qt's key codes for A to Z are the upper-case letters' own codes, so 'A' becomes Ctrl+A
    // without a table. A lower-case letter in kMarkCommands would give the wrong key.
    item->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(key.letter)));
  }
}

// One checked item of three: a job takes the choice as it starts, so it may change at any time.
void CReeloutDlg::AddFileChoices(QMenu& settings) {
  settings.addSeparator();
  // An action group is exclusive by default: checking one item unchecks the others.
  auto* group = new QActionGroup(&settings);
  for (FileChoice files : kFileChoices) {
    QAction* item =
        settings.addAction(FilesItemText(files), this, [this, files] { SetFiles(files); });
    item->setCheckable(true);
    group->addAction(item);
    // Kept so that ShowFiles() can check the item of a choice that did not come from the menu.
    filesItems_[static_cast<size_t>(files)] = item;
  }
}

QString CReeloutDlg::FilesItemText(FileChoice files) {
  return tr(kFilesTexts[static_cast<size_t>(files)].item);
}

QString CReeloutDlg::FilesLineText(FileChoice files) {
  return tr(kFilesTexts[static_cast<size_t>(files)].line);
}

// Changes the setting first, as ShowFiles() reads it back for the menu and the line.
void CReeloutDlg::SetFiles(FileChoice files) {
  settings_.SetFiles(files);
  ShowFiles();
}

void CReeloutDlg::ShowFiles() {
  filesItems_[static_cast<size_t>(Files())]->setChecked(true);
  filesLine_->Show(FilesLineText(Files()));
}

// Asks for the drive first, then fills the list and only then makes job_ ready. How the drive
// dialog ended is not looked at: the window goes on even when the user chose nothing.
void CReeloutDlg::OnInitDialog() {
  {
    // The block destroys the dialog before the list is filled.
    CDriveSelectDlg select(drives_, FromPath(settings_.ImagePath()), this);
    // This window is not up yet, so the dialog has nothing to centre over but the screen.
    if (!isVisible()) select.move(ScreenCentre(select));
    RunModal(select);
  }
  // The star is the mark text; a language file that translates it to nothing leaves the rows
  // unmarkable.
  list_->Fill(names_, tr("★"));
  ShowMarkedLine();
  job_.Ready(*jobUi_);
}

void CReeloutDlg::OnStart() {
  // The marks are read at this moment, so later changes in the list do not reach the selection
  // passed here.
  job_.OnStart(list_->Selection());
}

void CReeloutDlg::OnAbort() {
  job_.OnAbort();
}

void CReeloutDlg::OnSelectDrive() {
  job_.OnSelectDrive();
}

void CReeloutDlg::ShowJobMessage(const std::string& text, MessageKind kind) {
  ShowMessageBox(this, QString::fromStdString(text), kind);
}

// Only the folder message uses folder. It stands after the switch, so that the function returns a
// text on every path.
QString CReeloutDlg::NoticeText(Notice notice, const std::filesystem::path& folder) {
  switch (notice) {
    case Notice::kDriveBusy:
      return tr("変換中はドライブを変更できません。");
    case Notice::kEjectFailed:
      return tr("ディスクを取り出せませんでした。");
    case Notice::kFolderUnusable:
      break;
  }
  return tr("出力先フォルダを作れません:\n%1").arg(FromPath(folder));
}

void CReeloutDlg::ShowNotice(Notice notice, const std::filesystem::path& folder) {
  ShowMessageBox(this, NoticeText(notice, folder), MessageKind::kError);
}

Answer CReeloutDlg::Ask(const Question& question) {
  return JobBoxes::Ask(this, question);
}

bool CReeloutDlg::ShowOutcome(const OutcomeBox& box) {
  return JobBoxes::ShowOutcome(this, box);
}

void CReeloutDlg::SetStartEnabled(bool enabled) {
  startButton_->setEnabled(enabled);
}

void CReeloutDlg::ShowProgress(const JobProgressDisplay& progress) {
  progress_->setValue(progress.PerMille());
  // "%p" is left for QProgressBar, which replaces it with the percentage of its range; the "%"
  // after it is shown as it is.
  const QString text = QString::fromStdString(progress.Place()) + QStringLiteral("%p%");
  progress_->setFormat(progress.Stopped() ? tr("%1 (中断)").arg(text) : text);
}

void CReeloutDlg::ShowJobTime(const JobTimeDisplay& time) {
  // At 42 percent the title begins "42% — "; once the job has ended it is the plain title again.
  setWindowTitle(time.Shown()
                     ? QStringLiteral("%1% \u2014 %2").arg(time.Percent()).arg(PlainTitle())
                     : PlainTitle());
  // The translated patterns keep their "%1", which JobTimeLine() fills in. When no job is shown
  // all parts are empty, and so is the line.
  timeLine_->Show(QString::fromStdString(
      JobTimeLine(time.Texts(), tr("経過 %1").toStdString(), tr("残り %1").toStdString())));
}

void CReeloutDlg::ShowStatusLines(const std::string& line1, const std::string& line2) {
  statusLine1_->Show(QString::fromStdString(line1));
  statusLine2_->Show(QString::fromStdString(line2));
}

void CReeloutDlg::OpenFolder(const std::filesystem::path& folder) {
  openFolder_(FromPath(folder));
}

void CReeloutDlg::RunDriveDialog() {
  // Starts from the source in use now, where OnInitDialog() starts from the one in the settings.
  CDriveSelectDlg select(drives_, FromPath(drives_.CurrentImage()), this);
  RunModal(select);
}

void CReeloutDlg::ShowContents(const DiscContents& contents) {
  list_->ShowContents(contents);
}

void CReeloutDlg::ShowEjectAvailable(bool available) {
  ejectItem_->setEnabled(available);
}

void CReeloutDlg::ShowMarkedLine() {
  // Counts from the list's present marks and the contents job_ holds, so it has to be called again
  // after the marks change.
  markedLine_->Show(QString::fromStdString(
      reelout::MarkedLine(list_->Selection(), job_.Contents(), tr("%1 本選択").toStdString())));
}

void CReeloutDlg::StartWait(Wait wait) {
  // Starting a timer that already runs just begins its interval anew.
  waits_[static_cast<size_t>(wait)].start();
}

void CReeloutDlg::StopWait(Wait wait) {
  waits_[static_cast<size_t>(wait)].stop();
}

void CReeloutDlg::OnOutputFolder() {
  QFileDialog chooser(this, tr("出力先フォルダ"), OutputFolder());
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  // Checked for an empty list too, because first() below needs an element.
  if (RunModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  SetOutputFolder(chooser.selectedFiles().first());
}

void CReeloutDlg::SetOutputFolder(const QString& folder) {
  settings_.SetOutputFolder(std::filesystem::path(folder.toStdU16String()));
  ShowOutputFolder();
}

void CReeloutDlg::ShowOutputFolder() {
  // The separators are changed for display only; the setting keeps the path as given.
  folderLine_->Show(tr("出力先: %1").arg(QDir::toNativeSeparators(OutputFolder())));
}

QString CReeloutDlg::OutputFolder() const {
  return FromPath(settings_.OutputFolder());
}

void CReeloutDlg::OnJobCount() {
  QInputDialog input(this);
  input.setWindowTitle(tr("同時に変換する動画の数"));
  input.setLabelText(
      tr("ディスクイメージから同時に変換する動画の数\n(ドライブからは常に 1 つずつ):"));
  input.setInputMode(QInputDialog::IntInput);
  // The box cannot return a number outside this range, so SetJobCount() gets 1 to kMaxJobCount
  // from here.
  input.setIntRange(1, kMaxJobCount);
  input.setIntValue(JobCount());
  if (RunModal(input) == QDialog::Accepted) SetJobCount(input.intValue());
}

void CReeloutDlg::SetFolderOpener(std::function<void(const QString&)> opener) {
  openFolder_ = std::move(opener);
}

void CReeloutDlg::OnAbout() {
  CAboutDlg about(this);
  RunModal(about);
}

void CReeloutDlg::keyPressEvent(QKeyEvent* event) {
  // Esc never closes the main window; the close box and File > Exit do.
  if (event->key() == Qt::Key_Escape) {
    // Accepted here, so that QDialog does not see the key and reject the window.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's accept(), reject() and the close box of a visible dialog all end in done(), so this is
// the one place that can hold a close back. Returning without calling QDialog::done() leaves the
// window open.
void CReeloutDlg::done(int result) {
  if (!job_.MayClose()) return;
  if (ModalsAbove(*this)) {
    // A box over this window may be one the worker waits for: answer it, then close.
    RejectModalsAbove(*this);
    // Run from the event loop, so that the rejected boxes' own loops can return first. The call
    // starts over, asks MayClose() again and repeats this while another box is open.
    QTimer::singleShot(0, this, [this, result] { done(result); });
    return;
  }
  // The job must be over before QDialog::done() hides the window and ends its loop.
  FinishJob();
  QDialog::done(result);
}

// Tells the job to stop, waits until the drive is free and joins the worker. The wait runs an
// event loop rather than joining at once, so events sent to this thread are still handled while
// the worker winds down.
void CReeloutDlg::FinishJob() {
  job_.StopForClosing();
  // Before Ready() there is no job to wait for, as when the window is destroyed without
  // OnInitDialog().
  if (!job_.IsReady()) return;
  if (job_.DriveBusy()) {
    jobUi_->Shut();
    QEventLoop loop;
    QTimer poll;
    // Asks every 10 ms and ends the loop at the first tick that finds the drive free. If it became
    // free before the loop began, the first tick still ends it.
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!job_.DriveBusy()) loop.quit();
    });
    poll.start(kJoinPollMs);
    // Clicks and keys are held back meanwhile, so the user cannot start anything in a window that
    // is closing.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  job_.Worker().Join();
}

}  // namespace reelout
