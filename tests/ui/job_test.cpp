// Whole jobs through the main dialog: start, the status lines, the messages, abort, a start
// held back while the aborted worker ends, and closing the window while a job runs.

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <list>

#include "engine/catalogue.h"
#include "tests/engine/job_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/elided_line.h"
#include "ui/qt/main_dialog.h"
#include "ui/qt/movie_list.h"

namespace reelout::testing {
namespace {

constexpr int kWaitMs = 20000;
const QString kDone = QStringLiteral("Done!");
const QString kBoxTitle = QStringLiteral("Reelout");
constexpr int kWarning = QMessageBox::Warning;
const QString kIncompleteFirst = QStringLiteral("Incomplete: 01.");
const QString kNothingMarked = QStringLiteral("No movie is marked.");

std::filesystem::path MovieFile(int index, const char* extension) {
  return std::filesystem::u8path(std::string(movieNamesEnglish[index]) + extension);
}

// A program of this build, by its path in the build folder.
std::filesystem::path Built(const char* program) {
  const char* build = std::getenv("REELOUT_BUILD_DIR");
  return std::filesystem::path(build ? build : ".") / program;
}

class JobTest : public ::testing::Test {
 protected:
  // The drive dialog is answered with the image typed in, as a user without a drive would.
  void OpenWithImage(const std::vector<uint32_t>& firstMovieSizes,
                     const std::string& volumeId = "FINAL_FANTASY_X") {
    image = MasterImage(folder.Path(), firstMovieSizes, volumeId);
    ASSERT_FALSE(image.empty());
    script.onDriveDialog = ConfirmOrLeave;
    Open(MakeSystemDrive, QString::fromStdString(image.string()));
  }

  // The drive dialog confirms row 0 of a backend whose readiness test the test holds.
  void OpenWithGatedDrive(const std::vector<uint32_t>& firstMovieSizes) {
    image = MasterImage(folder.Path(), firstMovieSizes);
    ASSERT_FALSE(image.empty());
    script.onDriveDialog = ConfirmOrLeave;
    Open(
        [this]() -> std::unique_ptr<SelectableDrive> {
          auto drive = std::make_unique<GatedImageDrive>(image);
          drive->stopAsked = [this] { return dialog && dialog->Worker().Stop().Requested(); };
          gated = drive.get();
          return drive;
        },
        QString());
  }

  void Open(DriveChoice::BackendFactory backend, const QString& typed) {
    dialog = std::make_unique<CReeloutDlg>(movieNamesEnglish, std::move(backend), typed);
    dialog->OnInitDialog();
    dialog->show();
    // The disc's contents are read first. These discs give an index only to the movies a test
    // runs, so the rows stay markable as after a read that failed, unless a test wants them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->Settled(); }, kWaitMs));
    if (!keepContents) dialog->List().ShowContents({});
  }

  void Mark(int row) { dialog->List().ToggleMark(row); }
  // What an earlier case of a test left in the folder.
  static void RemoveMovieFiles() {
    for (int movie = 0; movie < kMovieCount; ++movie) {
      for (const char* extension : {".m2v", ".wav", ".ac3"}) {
        std::filesystem::remove(MovieFile(movie, extension));
      }
    }
  }

  bool WaitForMessages(size_t count) {
    return QTest::qWaitFor([&] { return script.messages.size() >= count; }, kWaitMs);
  }
  bool WaitForIdle() {
    return QTest::qWaitFor([&] { return !dialog->JobActive(); }, kWaitMs);
  }

  TemporaryWorkingDirectory folder;
  ModalScript script;
  std::filesystem::path image;
  GatedImageDrive* gated = nullptr;
  bool keepContents = false;
  std::unique_ptr<CReeloutDlg> dialog;
};

// The disc's contents, read as the window opens: the rows of movies without frames are greyed
// and take no mark, each read movie's row tells its length and size, and the line under the
// list sums up the marked ones. A disc image has no tray to open.
TEST_F(JobTest, TheDiscsContentsShowInTheListAndItsLine) {
  keepContents = true;
  OpenWithImage({1'000'000, 2'000'000});
  MovieList& list = dialog->List();
  EXPECT_TRUE(list.topLevelItem(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_FALSE(list.topLevelItem(1)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(list.topLevelItem(0)->toolTip(0),
            list.topLevelItem(0)->text(0) + QString::fromUtf8("\n0:00 · 3.0 MB"));
  EXPECT_EQ(list.topLevelItem(1)->toolTip(0),
            list.topLevelItem(1)->text(0) + QString::fromUtf8("\n0:00 · 0.0 MB"));
  EXPECT_EQ(dialog->MarkedLine().text(), QString::fromUtf8("0 本選択"));
  dialog->List().Apply(MarkCommand::kMarkAll);
  MovieSelection only{};
  only[0] = 1;
  EXPECT_EQ(list.Selection(), only);
  EXPECT_EQ(list.MarkText(1), QString());
  EXPECT_EQ(dialog->MarkedLine().text(), QString::fromUtf8("1 本選択 · 0:00 · 3.0 MB"));
  EXPECT_FALSE(dialog->EjectItem().isEnabled());
}

TEST_F(JobTest, AWholeJobWritesTheMarkedMoviesAndEndsWithDone) {
  OpenWithImage({});
  Mark(0);
  Mark(2);
  struct Seen {
    QString line1;
    bool startEnabled = false;
    QMessageBox::Icon icon = QMessageBox::Critical;
  } seen;
  script.onMessage = [&](QMessageBox& box) {
    seen = {dialog->StatusLine(1).text(), dialog->StartButton().isEnabled(), box.icon()};
    box.accept();
  };
  dialog->StartButton().click();
  EXPECT_FALSE(dialog->StartButton().isEnabled());
  ASSERT_TRUE(WaitForMessages(3));
  ASSERT_TRUE(WaitForIdle());
  // The image holds no frames for either movie: each is said, and both are written.
  EXPECT_EQ(
      script.messages,
      (std::vector<QString>{QStringLiteral("Movie 01: the disc holds no frames for it."),
                            QStringLiteral("Movie 03: the disc holds no frames for it."), kDone}));
  EXPECT_EQ(seen.line1, QStringLiteral("Extracting... 03: ") + movieNamesEnglish[2]);
  EXPECT_TRUE(seen.startEnabled);
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  for (int movie : {0, 2}) {
    EXPECT_TRUE(std::filesystem::exists(MovieFile(movie, ".m2v"))) << movie;
    EXPECT_TRUE(std::filesystem::exists(MovieFile(movie, ".wav"))) << movie;
  }
  EXPECT_FALSE(std::filesystem::exists(MovieFile(1, ".m2v")));
  EXPECT_TRUE(dialog->StartButton().isEnabled());
}

TEST_F(JobTest, AJobOnMasteredPicturesAndSoundWritesEveryFrame) {
  const std::filesystem::path mkdisc = Built("tools/mkdisc/mkdisc");
  if (!std::filesystem::exists(mkdisc)) GTEST_SKIP() << "the mastering command is not built";
  image = folder.Path() / "mastered.iso";
  const std::string command =
      mkdisc.string() + " --output " + image.string() + " --movies 2 --frames 8 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  script.onDriveDialog = ConfirmOrLeave;
  Open(MakeSystemDrive, QString::fromStdString(image.string()));
  Mark(1);
  dialog->StartButton().click();
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(script.messages, std::vector<QString>{kDone});
  // The finish stays in the window once its box is closed.
  EXPECT_EQ(dialog->StatusLine(1).text(), kDone);
  EXPECT_EQ(dialog->StatusLine(2).text(), QString());
  EXPECT_EQ(dialog->Progress().value(), dialog->Progress().maximum());
  EXPECT_GT(std::filesystem::file_size(MovieFile(1, ".m2v")), 8u * 100);
  EXPECT_GT(std::filesystem::file_size(MovieFile(1, ".wav")), 44u);
}

TEST_F(JobTest, AFailedDiscCheckShowsAStopBoxAndEnablesStartOnlyAfterIt) {
  OpenWithImage({}, "FINAL_FANTASY");
  // The drive dialog said so already; the job's own check says it again.
  ASSERT_EQ(script.messages.size(), 1u);
  script.messages.clear();
  Mark(0);
  bool startEnabledDuringBox = true;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  script.onMessage = [&](QMessageBox& box) {
    startEnabledDuringBox = dialog->StartButton().isEnabled();
    icon = box.icon();
    box.accept();
  };
  dialog->StartButton().click();
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(script.messages, std::vector<QString>{QStringLiteral("It's not FFX disc.")});
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_FALSE(startEnabledDuringBox);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->StartButton().isEnabled(); }, kWaitMs));
  EXPECT_FALSE(std::filesystem::exists(MovieFile(0, ".m2v")));
}

TEST_F(JobTest, AbortDuringTheChecksBeginsNoMovieAndEnablesStartAtOnce) {
  OpenWithGatedDrive({4096, 4096});
  Mark(0);
  dialog->StartButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
  EXPECT_FALSE(dialog->StartButton().isEnabled());
  dialog->AbortButton().click();
  EXPECT_TRUE(dialog->StartButton().isEnabled());
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(script.icons, std::vector<int>{kWarning});  // the job did not complete
  EXPECT_EQ(script.messages, std::vector<QString>{kIncompleteFirst});
  EXPECT_EQ(dialog->StatusLine(2).text(), QString());
  EXPECT_FALSE(std::filesystem::exists(MovieFile(0, ".m2v")));
}

TEST_F(JobTest, EnterStartsAJobAsTheStartButtonDoesAndNothingWhileItIsDisabled) {
  OpenWithGatedDrive({});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  QTest::keyClick(&dialog->List(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
  EXPECT_FALSE(dialog->StartButton().isEnabled());
  // A second Enter meets the disabled button: no second job is held back.
  QTest::keyClick(&dialog->List(), Qt::Key_Enter);
  EXPECT_TRUE(dialog->JobActive());
  gated->Open();
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(script.icons, std::vector<int>{kWarning});  // nothing was marked
  EXPECT_EQ(script.messages, std::vector<QString>{kNothingMarked});
  EXPECT_TRUE(dialog->StartButton().isEnabled());
}

TEST_F(JobTest, EnterOnTheFocusedAbortButtonAbortsInsteadOfStarting) {
  OpenWithGatedDrive({4096, 4096});
  Mark(0);
  dialog->StartButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
  dialog->AbortButton().setFocus();
  QTest::keyClick(&dialog->AbortButton(), Qt::Key_Return);
  EXPECT_TRUE(dialog->StartButton().isEnabled());
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(script.icons, std::vector<int>{kWarning});
  EXPECT_EQ(script.messages, std::vector<QString>{kIncompleteFirst});
  EXPECT_EQ(dialog->StatusLine(2).text(), QString());
}

TEST_F(JobTest, TheJobsTimeAndShareShowWhileItRunsAndGoAtItsEnd) {
  OpenWithGatedDrive({4096});
  const QString title = dialog->windowTitle();
  Mark(0);
  dialog->StartButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
  EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("0% \u2014 ") + title);
  EXPECT_EQ(dialog->TimeLine().text(), QString::fromUtf8("\u7d4c\u904e 0:00"));
  gated->Open();
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(dialog->windowTitle(), title);
  EXPECT_EQ(dialog->TimeLine().text(), QString());
}

TEST_F(JobTest, AStartWhileTheAbortedWorkerStillRunsWaitsForItToEnd) {
  OpenWithGatedDrive({4096});
  Mark(0);
  dialog->StartButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
  // The gate holds the worker in its checks although the flag is set.
  gated->holdThroughAbort = true;
  dialog->AbortButton().click();
  QTest::keyClick(&dialog->List(), Qt::Key_X, Qt::ControlModifier);
  dialog->StartButton().click();
  EXPECT_FALSE(dialog->StartButton().isEnabled());
  EXPECT_TRUE(dialog->JobActive());
  // Nothing may change the drive under the held worker.
  MenuItem(dialog->MenuBar(), QString::fromUtf8("ドライブの選択"))->trigger();
  EXPECT_EQ(script.driveDialogs, 1);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0], QString::fromUtf8("変換中はドライブを変更できません。"));
  script.messages.clear();
  script.icons.clear();
  gated->Open();
  ASSERT_TRUE(WaitForMessages(2));
  ASSERT_TRUE(WaitForIdle());
  // The first job stopped before its movie; the second, with no marks, has nothing to do.
  EXPECT_EQ(script.icons, (std::vector<int>{kWarning, kWarning}));
  EXPECT_EQ(script.messages, (std::vector<QString>{kIncompleteFirst, kNothingMarked}));
  EXPECT_TRUE(dialog->StartButton().isEnabled());
}

TEST_F(JobTest, ClosingDuringAJobAsksFirstAndOnlyAYesStopsAndJoinsTheWorker) {
  OpenWithGatedDrive({4096});
  Mark(0);
  dialog->StartButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
  const QString question = QString::fromUtf8("変換を中止して終了しますか?");
  // No, and Enter's default, go on with the job.
  script.onMessage = [](QMessageBox& box) { box.button(QMessageBox::No)->click(); };
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->JobActive());
  script.onMessage = {};
  dialog->close();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->JobActive());
  script.onMessage = [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); };
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(dialog->JobActive());
  // Asked each time, and the stopped job shows nothing more.
  EXPECT_EQ(script.messages, (std::vector<QString>{question, question, question}));
  EXPECT_EQ(script.titles, std::vector<QString>(3, kBoxTitle));
  dialog.reset();
}

// The last box of a job, by how the job ended.
TEST_F(JobTest, TheLastBoxTellsHowTheJobEndedAndOffersTheOutputFolder) {
  struct Case {
    const char* name;
    bool gated;
    std::vector<uint32_t> sizes;
    bool mark;
    bool abort;
    QMessageBox::Icon icon;
    bool note;  // that the files hold the frames up to the stop
    bool openOffered;
  };
  const Case cases[] = {
      {"complete", false, {}, true, false, QMessageBox::NoIcon, false, true},
      {"aborted", true, {4096, 4096}, true, true, QMessageBox::Warning, true, true},
      // A record that would reach beyond the disc's end stops the movie with an error.
      {"stopped", false, {4000000000u}, true, false, QMessageBox::Warning, false, true},
      {"nothing marked", false, {}, false, false, QMessageBox::Warning, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveMovieFiles();
    script.messages.clear();
    if (c.gated) {
      OpenWithGatedDrive(c.sizes);
    } else {
      OpenWithImage(c.sizes);
    }
    QStringList opened;
    dialog->SetFolderOpener([&](const QString& where) { opened << where; });
    int alerts = 0;
    dialog->SetAlerter([&] { ++alerts; });
    if (c.mark) Mark(0);
    struct Seen {
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      bool note = false;
      bool openOffered = false;
    } seen;
    script.onMessage = [&](QMessageBox& box) {
      QAbstractButton* open = nullptr;
      for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole) open = button;
      }
      seen = {box.icon(), !box.informativeText().isEmpty(), open != nullptr};
      if (open) {
        open->click();
      } else {
        box.accept();
      }
    };
    dialog->StartButton().click();
    if (c.abort) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return gated->Waiting(); }, kWaitMs));
      dialog->AbortButton().click();
    }
    ASSERT_TRUE(WaitForIdle());
    ASSERT_FALSE(script.messages.empty());
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.note, c.note);
    EXPECT_EQ(seen.openOffered, c.openOffered);
    EXPECT_EQ(opened, c.openOffered ? QStringList{dialog->OutputFolder()} : QStringList());
    // Its end asks for the user's attention once.
    EXPECT_EQ(alerts, 1);
    // The job's messages and its last box carry the program's name, as its window does.
    EXPECT_EQ(script.titles, std::vector<QString>(script.messages.size(), kBoxTitle));
    EXPECT_TRUE(dialog->windowTitle().startsWith(kBoxTitle + QLatin1Char(' ')));
    script.titles.clear();
    dialog.reset();
  }
}

TEST_F(JobTest, TheChosenOutputFolderIsShownAndTheJobWritesIntoIt) {
  OpenWithImage({});
  const std::filesystem::path chosen = folder.Path() / "movies";
  std::filesystem::create_directory(chosen);
  const QString path = QString::fromStdString(chosen.string());
  script.onFileDialog = [&](QFileDialog& chooser) {
    chooser.setDirectory(path);
    chooser.selectFile(path);
    static_cast<QDialog&>(chooser).accept();
  };
  MenuItem(dialog->MenuBar(), QString::fromUtf8("出力先フォルダ..."))->trigger();
  EXPECT_EQ(dialog->OutputFolder(), path);
  EXPECT_TRUE(dialog->FolderLine().text().endsWith(path));
  EXPECT_EQ(dialog->FolderLine().toolTip(), dialog->FolderLine().text());
  Mark(0);
  dialog->StartButton().click();
  ASSERT_TRUE(WaitForMessages(2));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(
      script.messages,
      (std::vector<QString>{QStringLiteral("Movie 01: the disc holds no frames for it."), kDone}));
  EXPECT_TRUE(std::filesystem::exists(chosen / MovieFile(0, ".m2v")));
  EXPECT_FALSE(std::filesystem::exists(MovieFile(0, ".m2v")));
  EXPECT_EQ(dialog->Progress().value(), dialog->Progress().maximum());
}

// Movie 1 has a file already, movie 3 none: one question, and what each answer does.
TEST_F(JobTest, FilesThatExistAreReplacedSkippedOrLeftAloneAsTheUserAnswers) {
  struct Case {
    const char* answer;  // null: Enter
    bool started;
    bool replaced;  // movie 1's old file
  };
  const Case cases[] = {{"置き換える", true, true},
                        {"それらの動画を飛ばす", true, false},
                        {"キャンセル", false, false},
                        {nullptr, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "Enter");
    const std::filesystem::path old = MovieFile(0, ".wav");
    RemoveMovieFiles();
    {
      std::ofstream file(old);
      file << "old";
    }
    OpenWithImage({});
    Mark(0);
    Mark(2);
    script.messages.clear();
    script.onMessage = [&](QMessageBox& box) {
      if (!c.answer && box.isVisible()) QTest::keyClick(&box, Qt::Key_Return);
      for (QAbstractButton* button : box.buttons()) {
        if (c.answer && button->text() == QString::fromUtf8(c.answer)) button->click();
      }
      if (box.isVisible()) box.accept();
    };
    dialog->StartButton().click();
    ASSERT_TRUE(WaitForIdle());
    // The question; when started, a word for each movie begun (none has frames on this
    // image) and the outcome.
    ASSERT_EQ(script.messages.size(), !c.started ? 1u : c.replaced ? 4u : 3u);
    EXPECT_TRUE(script.messages[0].contains(QString::fromStdString(old.string())));
    EXPECT_FALSE(script.messages[0].contains(QString::fromUtf8(movieNamesEnglish[2])));
    EXPECT_EQ(std::filesystem::file_size(old) != 3, c.replaced);
    EXPECT_EQ(std::filesystem::exists(MovieFile(2, ".m2v")), c.started);
    EXPECT_TRUE(dialog->StartButton().isEnabled());
    dialog.reset();
  }
}

TEST_F(JobTest, ClosingWhileTheJobsBoxIsUpAnswersTheBoxAndCloses) {
  OpenWithImage({});
  Mark(0);
  // The box of the job's end; the one before it says the movie has no frames.
  script.onMessage = [&](QMessageBox& box) {
    if (box.text() == kDone) {
      dialog->close();
    } else {
      box.accept();
    }
  };
  dialog->StartButton().click();
  ASSERT_TRUE(WaitForMessages(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, kWaitMs));
  EXPECT_FALSE(dialog->JobActive());
  dialog.reset();
}

// Jobs of an image whose movies run at once, against what reelout-cli writes one by one.
class ParallelJobTest : public JobTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(Built("cli/reelout-cli"))) GTEST_SKIP() << "no reelout-cli";
    image = folder.Path() / "disc.iso";
    ASSERT_TRUE(MasterTinyMovies(image, kMovies));
    script.onDriveDialog = ConfirmOrLeave;
    Open(MakeSystemDrive, QString::fromStdString(image.string()));
    dialog->SetJobCount(4);
    dialog->SetOutputFolder(QString::fromStdString(output.string()));
    std::string list;
    for (const auto& [number, records] : kMovies) {
      Mark(number - 1);
      list += (list.empty() ? "" : ",") + std::to_string(number);
      movies.push_back(number);
    }
    const std::string command = Built("cli/reelout-cli").string() + " -q --names en --jobs 1 -d " +
                                image.string() + " -o " + serial.string() + " " + list;
    ASSERT_EQ(std::system(command.c_str()), 0);
    QObject::connect(&dialog->Progress(), &QProgressBar::valueChanged, [this](int value) {
      bar.push_back(value);
      framesShown = std::max(framesShown, dialog->StatusLine(2).text().section('/', 1).toInt());
    });
  }

  // The job ends before the drives it holds go.
  void TearDown() override { dialog.reset(); }

  // Different lengths, and one movie with no frames, which says so.
  const std::map<int, int> kMovies = {{2, 2700}, {3, 1200},  {5, 9000}, {7, 4500},
                                      {9, 0},    {11, 1800}, {12, 7200}};
  std::vector<int> movies;
  std::filesystem::path output = folder.Path() / "out";
  std::filesystem::path serial = folder.Path() / "serial";
  std::vector<int> bar;       // the progress bar's values, in order
  int framesShown = 0;        // the most frames status line 2 counted beside them
  std::list<HeldReads> held;  // the drives of the workers a test holds
};

TEST_F(ParallelJobTest, MoviesOfAnImageRunAtOnceAndWriteWhatTheSerialRunWrites) {
  struct Seen {
    QString line1, line2, bar;
  } seen;
  script.onMessage = [&](QMessageBox& box) {
    seen = {dialog->StatusLine(1).text(), dialog->StatusLine(2).text(), dialog->Progress().text()};
    box.accept();
  };
  dialog->StartButton().click();
  ASSERT_TRUE(WaitForMessages(2));
  ASSERT_TRUE(WaitForIdle());
  EXPECT_EQ(
      script.messages,
      (std::vector<QString>{QStringLiteral("Movie 09: the disc holds no frames for it."), kDone}));
  EXPECT_TRUE(ReadFolder(output) == ReadFolder(serial));
  // The last box comes under the last movie's lines, as in the serial run.
  EXPECT_EQ(seen.line1, QStringLiteral("Extracting... 12: ") + movieNamesEnglish[11]);
  EXPECT_EQ(seen.line2, QStringLiteral("frames: 7200/7200"));
  EXPECT_EQ(seen.bar, QStringLiteral("7/7   100%"));
  // The bar follows the whole job and never moves back.
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GT(bar.size(), 2u);
  // Beside it the frames of the movies under way, more than the largest movie has.
  EXPECT_GT(framesShown, 9000);
}

// An abort, or closing the window, while every worker is held in its movie: each of them
// stops, and the folder is what a serial run stopped in its first movie leaves.
TEST_F(ParallelJobTest, AbortAndClosingStopEveryWorkerAndLeaveWhatTheSerialRunWould) {
  for (bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "abort");
    if (closing) {
      std::filesystem::remove_all(output);
      script.messages.clear();
      Open(MakeSystemDrive, QString::fromStdString(image.string()));
      dialog->SetJobCount(4);
      dialog->SetOutputFolder(QString::fromStdString(output.string()));
      for (int number : movies) Mark(number - 1);
    }
    HeldReads& reads = held.emplace_back();
    dialog->Worker().SetDriveOpener(reads.Opener(image, dialog->Worker().Stop()));
    QString note;
    // Closing answers its question with Yes.
    script.onMessage = [&note](QMessageBox& box) {
      note = box.informativeText();
      QAbstractButton* yes = box.button(QMessageBox::Yes);
      yes ? yes->click() : box.accept();
    };
    dialog->StartButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.Held() == 4; }, kWaitMs));
    if (closing) {
      dialog->close();
    } else {
      dialog->AbortButton().click();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->JobActive(); }, kWaitMs));
    std::string failure;
    const std::string listed =
        MoviesStoppedAsSerial(movies, ReadFolder(output), ReadFolder(serial), failure);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(listed, "02, 03, 05, 07, 09, 11, 12");
    if (closing) {
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(script.messages,
                std::vector<QString>{QString::fromUtf8("変換を中止して終了しますか?")});
    } else {
      EXPECT_EQ(script.messages,
                std::vector<QString>{QString::fromStdString("Incomplete: " + listed + ".")});
      EXPECT_FALSE(note.isEmpty());
      EXPECT_TRUE(dialog->StartButton().isEnabled());
    }
    script.onMessage = {};
  }
}

}  // namespace
}  // namespace reelout::testing
