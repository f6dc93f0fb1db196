#include "ui/qt/main_dialog.h"

#include <algorithm>
#include <utility>

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include "reelout_version.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/modal_hook.h"
#include "ui/qt/movie_list.h"
#include "ui/qt/qt_job_ui.h"

namespace reelout {

namespace {
constexpr int kDeferPollMs = 50;
constexpr int kJoinPollMs = 10;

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
  jobUi_ =
      std::make_unique<QtJobUi>(*this, *statusLine1_, *statusLine2_, [this] { EnableStart(); });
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
  statusLine1_ = new QLabel(this);
  statusLine2_ = new QLabel(this);
  for (auto [line, y] : {std::pair{statusLine1_, 174}, std::pair{statusLine2_, 191}}) {
    place(line, 29, y, 109, 8);
    line->setGeometry(lineLeft, line->y(), du.X(138) - lineLeft, line->height());
  }

  startButton_ = new QPushButton(tr("変換開始"), this);
  startButton_->setDefault(true);
  place(startButton_, 20, 216, 50, 14);
  connect(startButton_, &QPushButton::clicked, this, &CReeloutDlg::OnStart);
  abortButton_ = new QPushButton(tr("中断"), this);
  // With the focus on it, Enter presses this button, as in any dialog; elsewhere Enter is the
  // start button's.
  abortButton_->setAutoDefault(true);
  place(abortButton_, 73, 216, 50, 14);
  connect(abortButton_, &QPushButton::clicked, this, &CReeloutDlg::OnAbort);

  const QSize client = du.Size(145, 237);
  setFixedSize(client.width(), client.height() + top);
  menuBar_->setGeometry(0, 0, client.width(), top);
  list_->setFocus();
}

void CReeloutDlg::BuildMenu() {
  menuBar_ = new QMenuBar(this);
  QMenu* file = menuBar_->addMenu(tr("ファイル(&F)"));
  file->addAction(tr("終了(&X)"), this, &QWidget::close);
  QMenu* settings = menuBar_->addMenu(tr("環境設定"));
  settings->addAction(tr("ドライブの選択"), this, &CReeloutDlg::OnSelectDrive);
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
  jobThread_ = std::make_unique<JobThread>(*engine_);
  list_->Fill(names_, tr("★"));
}

bool CReeloutDlg::JobActive() const {
  return deferred_ || (jobThread_ && jobThread_->Running());
}

void CReeloutDlg::OnStart() {
  if (!jobThread_ || deferred_) return;
  startButton_->setEnabled(false);
  const MovieSelection selection = list_->Selection();
  if (jobThread_->Running()) {
    // The aborted worker has not yet seen its flag; the state it works on exists once.
    deferred_ = selection;
    deferTimer_.start();
    return;
  }
  Begin(selection);
}

void CReeloutDlg::Begin(const MovieSelection& selection) {
  engine_->SetDrive(*drives_.Current());
  // A worker that cannot be started must not leave the button disabled for good.
  if (!jobThread_->Start(selection)) startButton_->setEnabled(true);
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
  if (CDiscDrive* drive = engine_ ? &engine_->Drive() : drives_.Current()) drive->RequestAbort();
  deferred_.reset();
  deferTimer_.stop();
  startButton_->setEnabled(true);
}

void CReeloutDlg::EnableStart() {
  // A deferred start keeps the button down until its own worker enables it.
  if (!deferred_) startButton_->setEnabled(true);
}

void CReeloutDlg::OnSelectDrive() {
  if (JobActive()) {
    ShowMessageBox(this, tr("変換中はドライブを変更できません。"), MessageKind::kError);
    return;
  }
  CDriveSelectDlg select(drives_, drives_.CurrentImage(), this);
  RunModal(select);
  if (engine_) engine_->SetDrive(*drives_.Current());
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

void CReeloutDlg::done(int result) {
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
    engine_->Drive().RequestAbort();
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
