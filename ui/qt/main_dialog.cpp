#include "ui/qt/main_dialog.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "engine/existing_outputs.h"
#include "engine/job_outcome.h"
#include "reelout_version.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/movie_list.h"
#include "ui/qt/qt_job_ui.h"

namespace reelout {

namespace {
constexpr int kDeferPollMs = 50;
constexpr int kJoinPollMs = 10;
// The rows below the status lines that the Parts' layout does not have: the job's progress
// bar and the output folder. Everything under them moves down by this many dialog units.
constexpr int kAddedRows = 12;
constexpr int kProgressSteps = 1000;
// The most file names the overwrite question lists one by one.
constexpr int kListedFiles = 12;

// Where widget stands centred on the screen this window is on.
QPoint ScreenCentre(const QWidget& widget) {
  const QRect screen = widget.screen()->availableGeometry();
  return screen.center() - QRect(QPoint(), widget.size()).center();
}

}  // namespace

CReeloutDlg::CReeloutDlg(const MovieNames& names, DriveChoice::BackendFactory backend,
                         const QString& typedSource, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      names_(names),
      typedSource_(typedSource),
      drives_(std::move(backend)) {
  Build();
  SetOutputFolder(QDir::currentPath());
  openFolder_ = [](const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  };
  jobUi_ = std::make_unique<QtJobUi>(
      *statusLine1_, *statusLine2_,
      [this](const QString& text, MessageKind kind) { ShowJobMessage(text, kind); },
      [this] { EnableStart(); });
  connect(jobUi_.get(), &QtJobUi::ProgressShown, this, &CReeloutDlg::ShowProgress);
  deferTimer_.setInterval(kDeferPollMs);
  connect(&deferTimer_, &QTimer::timeout, this, &CReeloutDlg::BeginDeferred);
}

CReeloutDlg::~CReeloutDlg() {
  FinishJob();
}

void CReeloutDlg::Build() {
  setFont(DialogFont());
  setWindowTitle(QStringLiteral("Reelout v") + QString::fromLatin1(kVersion));
  setWindowIcon(AppIcon());
  BuildMenu();
  const DialogUnits du(font());
  const int top = menuBar_->sizeHint().height();
  auto place = [&](QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(du.Rect(x, y, width, height).translated(0, top));
  };

  list_ = new MovieList(this);
  place(list_, 7, 7, 131, 144);

  auto* label = new QLabel(tr("状態 :"), this);
  place(label, 7, 173, 18, 8);
  // The label takes the room its text needs, and the status lines start after it.
  label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
  const int lineLeft = std::max(du.X(29), label->geometry().right() + du.X(3));
  statusLine1_ = new ElidedLine(this);
  statusLine2_ = new ElidedLine(this);
  // The dialog grows as wide as the longest movie name of either language needs.
  const int lineWidth = std::max(du.X(138) - lineLeft, StatusWidthNeeded());
  const int extra = lineLeft + lineWidth - du.X(138);
  for (auto [line, y] : {std::pair{statusLine1_, 174}, std::pair{statusLine2_, 191}}) {
    place(line, 29, y, 109, 8);
    line->setGeometry(lineLeft, line->y(), lineWidth, line->height());
  }
  list_->resize(list_->width() + extra, list_->height());

  progress_ = new QProgressBar(this);
  place(progress_, 7, 203, 131, 8);
  progress_->resize(progress_->width() + extra, progress_->height());
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  folderLine_ = new ElidedLine(this, Qt::ElideMiddle);
  place(folderLine_, 7, 214, 131, 8);
  folderLine_->resize(folderLine_->width() + extra, folderLine_->height());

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

  const QSize client = du.Size(145, 237 + kAddedRows) + QSize(extra, 0);
  setFixedSize(client.width(), client.height() + top);
  menuBar_->setGeometry(0, 0, client.width(), top);
  list_->setFocus();
}

int CReeloutDlg::StatusWidthNeeded() const {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (const MovieNames* names : {&movieNamesJapanese, &movieNamesEnglish}) {
    for (int i = 0; i < kMovieCount; ++i) {
      // Status line 1 as the engine writes it while a movie is extracted.
      const QString text = QString::asprintf("Extracting... %02d: ", i + 1) +
                           QString::fromUtf8(MovieName(*names, i));
      widest = std::max(widest, metrics.horizontalAdvance(text));
    }
  }
  // A little room for the text's side bearings.
  return widest + metrics.averageCharWidth();
}

void CReeloutDlg::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  QMenu* file = menuBar_->addMenu(tr("ファイル(&F)"));
  file->addAction(tr("終了(&X)"), this, &QWidget::close);
  QMenu* settings = menuBar_->addMenu(tr("環境設定(&S)"));
  settings->addAction(tr("ドライブの選択"), this, &CReeloutDlg::OnSelectDrive);
  settings->addAction(tr("出力先フォルダ..."), this, &CReeloutDlg::OnOutputFolder);
  settings->addAction(tr("同時に変換する動画の数..."), this, &CReeloutDlg::OnJobCount);
  QMenu* help = menuBar_->addMenu(tr("ヘルプ(&H)"));
  help->addAction(tr("バージョン情報(&A)"), this, &CReeloutDlg::OnAbout);
}

void CReeloutDlg::OnInitDialog() {
  {
    CDriveSelectDlg select(drives_, typedSource_, this);
    // This window is not up yet, so the dialog has nothing to centre over but the screen.
    if (!isVisible()) select.move(ScreenCentre(select));
    RunModal(select);
  }
  engine_ = std::make_unique<Engine>(*drives_.Current(), *jobUi_);
  engine_->SetMovieNames(names_);
  jobThread_ = std::make_unique<JobThread>(*engine_, *jobUi_);
  list_->Fill(names_, tr("★"));
}

bool CReeloutDlg::JobActive() const {
  return deferred_ || (jobThread_ && jobThread_->Running());
}

void CReeloutDlg::OnStart() {
  if (!jobThread_ || deferred_) return;
  MovieSelection selection = list_->Selection();
  if (!AskBeforeOverwriting(selection)) return;
  startButton_->setEnabled(false);
  if (jobThread_->Running()) {
    // The aborted worker has not yet seen its flag; the state it works on exists once.
    deferred_ = selection;
    deferTimer_.start();
    return;
  }
  Begin(selection);
}

bool CReeloutDlg::AskBeforeOverwriting(MovieSelection& selection) {
  const ExistingOutputs found =
      FindExistingOutputs(std::filesystem::path(outputFolder_.toStdU16String()), names_, selection);
  QStringList existing;
  for (const std::string& file : found.files) existing << QString::fromStdString(file);
  if (existing.isEmpty()) return true;
  QStringList listed = existing.mid(0, kListedFiles);
  if (existing.size() > kListedFiles)
    listed << tr("ほか %1 個").arg(existing.size() - kListedFiles);
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  tr("出力先フォルダに次のファイルが既にあります。置き換えますか?\n\n%1")
                      .arg(listed.join(QLatin1Char('\n'))),
                  QMessageBox::NoButton, this);
  box.setTextFormat(Qt::PlainText);
  QPushButton* replace = box.addButton(tr("置き換える"), QMessageBox::AcceptRole);
  QPushButton* skip = box.addButton(tr("それらの動画を飛ばす"), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(tr("キャンセル"), QMessageBox::RejectRole);
  box.setDefaultButton(replace);
  box.setEscapeButton(cancel);
  RunModal(box);
  if (box.clickedButton() == skip) {
    for (int i : found.movies) selection[i] = 0;
    return true;
  }
  return box.clickedButton() == replace;
}

void CReeloutDlg::Begin(const MovieSelection& selection) {
  if (!QDir().mkpath(outputFolder_)) {
    ShowMessageBox(this, tr("出力先フォルダを作れません:\n%1").arg(outputFolder_),
                   MessageKind::kError);
    startButton_->setEnabled(true);
    return;
  }
  jobFolder_ = outputFolder_;
  jobMarked_ = static_cast<int>(std::count(selection.begin(), selection.end(), 1));
  jobAborted_ = false;
  jobStoppedMovie_ = false;
  outcomeShown_ = false;
  progress_->setValue(0);
  progress_->setFormat(QStringLiteral("%p%"));
  engine_->SetOutputDirectory(std::filesystem::path(jobFolder_.toStdU16String()));
  engine_->SetDrive(*drives_.Current());
  // A worker that cannot be started must not leave the button disabled for good.
  if (!jobThread_->Start(JobRequest{selection, engine_->OutputDirectory(), &names_, jobCount_}))
    startButton_->setEnabled(true);
}

void CReeloutDlg::BeginDeferred() {
  if (!deferred_) {
    deferTimer_.stop();
    return;
  }
  if (jobThread_->Running()) return;
  deferTimer_.stop();
  const MovieSelection selection = *deferred_;
  deferred_.reset();
  Begin(selection);
}

void CReeloutDlg::OnAbort() {
  if (JobActive()) jobAborted_ = true;
  if (jobThread_) jobThread_->RequestAbort();
  deferred_.reset();
  deferTimer_.stop();
  startButton_->setEnabled(true);
}

void CReeloutDlg::EnableStart() {
  // A deferred start keeps the button down until its own worker enables it.
  if (!deferred_) startButton_->setEnabled(true);
}

void CReeloutDlg::OnSelectDrive() {
  // A worker that has shown the job's outcome is only returning: the user sees no job, so the
  // dialog opens once it has ended. Waiting here could meet a worker held by the last box.
  if (outcomeShown_ && !deferred_ && jobThread_->Running()) {
    QTimer::singleShot(kDeferPollMs, this, &CReeloutDlg::OnSelectDrive);
    return;
  }
  if (JobActive()) {
    ShowMessageBox(this, tr("変換中はドライブを変更できません。"), MessageKind::kError);
    return;
  }
  CDriveSelectDlg select(drives_, drives_.CurrentImage(), this);
  RunModal(select);
  if (engine_) engine_->SetDrive(*drives_.Current());
}

void CReeloutDlg::ShowProgress(const JobProgress& progress) {
  // A movie that a parallel job runs again in its turn tells no place in the job; a movie
  // without frames tells no share.
  if (progress.position < 1 || (progress.moviesDone < 0 && progress.frameTotal == 0)) return;
  // The bar never moves back within a job.
  const int value = static_cast<int>(JobShareDone(progress) * kProgressSteps);
  progress_->setValue(std::max(progress_->value(), value));
  progress_->setFormat(QStringLiteral("%1/%2   ").arg(progress.position).arg(progress.movieCount) +
                       QStringLiteral("%p%"));
}

void CReeloutDlg::ShowJobMessage(const QString& text, MessageKind kind) {
  // What this window saw of the job: the engine's own state belongs to the worker.
  const bool sawIncomplete = jobAborted_ || jobStoppedMovie_;
  const JobOutcome outcome = FinalOutcome(text.toStdString(), !sawIncomplete, jobMarked_);
  if (outcome == JobOutcome::kNotFinal) {
    // Every error of a running job leaves a movie short of its end.
    if (kind == MessageKind::kError) jobStoppedMovie_ = true;
    ShowMessageBox(this, text, kind);
    return;
  }
  if (outcome == JobOutcome::kComplete) {
    // Movies that ran at once may end without telling their place in the job.
    progress_->setValue(kProgressSteps);
    progress_->setFormat(QStringLiteral("%1/%1   %p%").arg(jobMarked_));
  }
  ShowOutcome(text, outcome);
}

void CReeloutDlg::ShowOutcome(const QString& text, JobOutcome outcome) {
  QMessageBox box(outcome == JobOutcome::kComplete ? QMessageBox::NoIcon : QMessageBox::Warning,
                  QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  if (outcome == JobOutcome::kIncomplete && jobAborted_) {
    box.setInformativeText(
        tr("挙げた動画のファイルには、止まったところまでのフレームだけが入っています。"));
  }
  QPushButton* open = nullptr;
  if (outcome != JobOutcome::kNothingMarked) {
    open = box.addButton(tr("出力先フォルダを開く"), QMessageBox::ActionRole);
  }
  box.setDefaultButton(QMessageBox::Ok);
  // From here the job has nothing left to stop, also once the box is gone and the worker ends.
  outcomeShown_ = true;
  RunModal(box);
  if (open && box.clickedButton() == open) openFolder_(jobFolder_);
}

void CReeloutDlg::OnOutputFolder() {
  QFileDialog chooser(this, tr("出力先フォルダ"), outputFolder_);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (RunModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  SetOutputFolder(chooser.selectedFiles().first());
}

void CReeloutDlg::SetOutputFolder(const QString& folder) {
  outputFolder_ = QDir(folder).absolutePath();
  folderLine_->Show(tr("出力先: %1").arg(QDir::toNativeSeparators(outputFolder_)));
}

void CReeloutDlg::OnJobCount() {
  QInputDialog input(this);
  input.setWindowTitle(tr("同時に変換する動画の数"));
  input.setLabelText(
      tr("ディスクイメージから同時に変換する動画の数\n(ドライブからは常に 1 つずつ):"));
  input.setInputMode(QInputDialog::IntInput);
  input.setIntRange(1, kMaxJobCount);
  input.setIntValue(jobCount_);
  if (RunModal(input) == QDialog::Accepted) SetJobCount(input.intValue());
}

void CReeloutDlg::SetJobCount(int jobs) {
  jobCount_ = std::clamp(jobs, 1, kMaxJobCount);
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
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool CReeloutDlg::MayClose() {
  // A job that has come to its last box has nothing left to stop.
  if (closeAllowed_ || outcomeShown_ || !jobThread_ || !jobThread_->Running()) return true;
  // A second close while the question is up is the same question.
  if (closeAsked_) return false;
  closeAsked_ = true;
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  tr("変換を中止して終了しますか?"), QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  closeAllowed_ = RunModal(box) == QMessageBox::Yes;
  closeAsked_ = false;
  return closeAllowed_;
}

void CReeloutDlg::done(int result) {
  if (!MayClose()) return;
  if (ModalsAbove(*this)) {
    // A box over this window may be one the worker waits for: answer it, then close.
    RejectModalsAbove(*this);
    QTimer::singleShot(0, this, [this, result] { done(result); });
    return;
  }
  FinishJob();
  QDialog::done(result);
}

void CReeloutDlg::FinishJob() {
  deferred_.reset();
  deferTimer_.stop();
  if (!jobThread_) return;
  if (jobThread_->Running()) {
    jobThread_->RequestAbort();
    jobUi_->Shut();
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!jobThread_->Running()) loop.quit();
    });
    poll.start(kJoinPollMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  jobThread_->Join();
}

}  // namespace reelout
