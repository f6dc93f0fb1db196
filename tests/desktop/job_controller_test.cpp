#include "ui/desktop/job_controller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/desktop/fake_desktop.h"
#include "tests/support/temp_dir.h"
#include "ui/desktop/overwrite_question.h"

namespace reelout {
namespace {

using testing::FakeDrive;
using testing::FakeView;
using testing::Marks;
using testing::QueuedJobUi;

class JobControllerTest : public ::testing::Test {
 protected:
  JobControllerTest() {
    drives.Backend();
    controller.Ready(ui);
    WaitForContents();
  }
  // A disc chosen has its contents read first; this drive holds none.
  void WaitForContents() {
    while (controller.DriveBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    controller.OnWait(Wait::kDisc);
  }
  ~JobControllerTest() override {
    controller.OnAbort();
    ui.RunUntilWorkerEnds();
  }

  // A job whose worker waits in its disc check until it is told to stop.
  void StartHeld(const MovieSelection& marks) {
    drive->stopAsked = [this] { return controller.Worker().Stop().Requested(); };
    drive->holdUntilAbort = true;
    controller.OnStart(marks);
    while (!drive->waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  testing::TempDir folder;
  FakeDrive* drive = nullptr;
  DriveChoice drives{[this] {
    auto made = std::make_unique<FakeDrive>(std::vector<std::string>{"(D:) drive"});
    drive = made.get();
    return made;
  }};
  WindowSettings settings{{{}, folder.Path() / "out", 1}, movieNamesEnglish};
  FakeView view;
  double now = 100;  // the clock the job's time is read from
  JobController controller{view, drives, settings, [this] { return now; }};
  QueuedJobUi ui{controller};
};

TEST_F(JobControllerTest, AStartRunsTheJobAndItsEndEnablesTheStartAgain) {
  controller.OnStart(Marks({0}));
  EXPECT_FALSE(view.startEnabled);
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  // The folder was made for the job; the drive holds no disc.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "out"));
  EXPECT_EQ(view.boxes, std::vector<std::string>{"error: DVD isn't inserted."});
  EXPECT_TRUE(view.startEnabled);
  EXPECT_EQ(view.bar, std::vector<std::string>{"0%"});
  EXPECT_FALSE(controller.JobActive());
}

// The time is shown from the start, follows the job's progress on the controller's clock, and
// goes when the job ends.
TEST_F(JobControllerTest, TheJobsTimeIsShownWhileItRunsOnly) {
  StartHeld(Marks({0, 2}));
  ASSERT_EQ(view.times, std::vector<std::string>{"0% 0:00 elapsed"});
  now = 142;
  JobProgress progress{1, 1, 2, 50, 100, 5'000'000, 10'000'000};
  controller.OnProgress(progress);
  EXPECT_EQ(view.times.back().rfind("25% 0:42 elapsed \u00b7 ", 0), 0u) << view.times.back();
  controller.OnAbort();
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  EXPECT_EQ(view.times.back(), "");
  EXPECT_FALSE(controller.Time().Shown());
}

TEST_F(JobControllerTest, AFolderThatCannotBeMadeIsToldAndNoJobStarts) {
  std::ofstream(folder / "file") << "x";
  settings.SetOutputFolder(folder / "file" / "sub");
  controller.OnStart(Marks({0}));
  EXPECT_EQ(view.boxes, std::vector<std::string>{"notice: folder"});
  EXPECT_TRUE(view.startEnabled);
  EXPECT_FALSE(controller.JobActive());
}

TEST(OverwriteQuestion, EachAnswerLeavesTheMarksItSays) {
  testing::TempDir folder;
  std::ofstream(folder / (std::string(movieNamesEnglish[0]) + ".m2v")) << "x";
  struct Case {
    Answer answer;
    std::optional<MovieSelection> started;
  };
  for (const Case& c : {Case{Answer::kReplace, Marks({0, 2})}, Case{Answer::kSkip, Marks({2})},
                        Case{Answer::kCancel, std::nullopt}}) {
    FakeView view;
    view.answers = {c.answer};
    EXPECT_EQ(AskBeforeOverwriting(view, folder.Path(), movieNamesEnglish, Marks({0, 2}),
                                   FileChoice::kParts),
              c.started);
    ASSERT_EQ(view.questions.size(), 1u);
    const Question& question = view.questions[0];
    EXPECT_EQ(question.files, std::vector<std::string>{std::string(movieNamesEnglish[0]) + ".m2v"});
    EXPECT_EQ(question.defaultAnswer, Answer::kCancel);
    EXPECT_EQ(question.escapeAnswer, Answer::kCancel);
  }
  // Nothing there: no question.
  FakeView view;
  EXPECT_EQ(
      AskBeforeOverwriting(view, folder.Path(), movieNamesEnglish, Marks({2}), FileChoice::kParts),
      Marks({2}));
  EXPECT_TRUE(view.questions.empty());
}

// The start asks only about the files the chosen job would write, and the job it sends writes
// the files chosen when it started, without the movies the user skipped.
TEST_F(JobControllerTest, TheFileChoiceDecidesTheQuestionAndGoesInTheRequest) {
  const std::string name = movieNamesEnglish[0];
  struct Case {
    FileChoice files;
    std::vector<std::string> there;  // the files of movie 01 in the folder
    std::deque<Answer> answers;
    std::vector<std::string> asked;      // empty: no question
    std::optional<MovieSelection> sent;  // none: no job
  };
  const Case cases[] = {
      {FileChoice::kParts, {}, {}, {}, Marks({0, 2})},
      {FileChoice::kParts, {".mkv"}, {}, {}, Marks({0, 2})},
      {FileChoice::kParts, {".wav", ".mkv"}, {Answer::kReplace}, {".wav"}, Marks({0, 2})},
      {FileChoice::kMatroska, {".m2v", ".wav", ".ac3"}, {}, {}, Marks({0, 2})},
      {FileChoice::kMatroska, {".m2v", ".mkv"}, {Answer::kSkip}, {".mkv"}, Marks({2})},
      {FileChoice::kMatroska, {".mkv"}, {Answer::kCancel}, {".mkv"}, std::nullopt},
      {FileChoice::kBoth, {".ac3"}, {Answer::kReplace}, {".ac3"}, Marks({0, 2})},
      {FileChoice::kBoth, {".m2v", ".mkv"}, {Answer::kSkip}, {".m2v", ".mkv"}, Marks({2})},
  };
  const std::filesystem::path out = folder.Path() / "out";
  int jobs = 0;
  for (const Case& c : cases) {
    const std::string label = "case " + std::to_string(&c - cases);
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    for (const std::string& extension : c.there) std::ofstream(out / (name + extension)) << "x";
    settings.SetFiles(c.files);
    view.questions.clear();
    view.answers = c.answers;
    controller.OnStart(Marks({0, 2}));
    EXPECT_EQ(controller.JobActive(), c.sent.has_value()) << label;
    ASSERT_TRUE(ui.RunUntilWorkerEnds()) << label;
    std::vector<std::string> asked;
    for (const Question& question : view.questions) {
      for (const std::string& file : question.files) asked.push_back(file.substr(name.size()));
    }
    EXPECT_EQ(asked, c.asked) << label;
    if (!c.sent) continue;
    ++jobs;
    EXPECT_EQ(controller.Request().files, c.files) << label;
    EXPECT_EQ(controller.Request().selection, *c.sent) << label;
  }
  EXPECT_EQ(jobs, 7);
}

// A start held behind an aborted job keeps the files its question asked about.
TEST_F(JobControllerTest, AHeldStartKeepsTheFileChoiceItWasAskedWith) {
  StartHeld(Marks({0}));
  controller.OnAbort();
  settings.SetFiles(FileChoice::kMatroska);
  controller.OnStart(Marks({0}));
  settings.SetFiles(FileChoice::kBoth);
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  drive->holdUntilAbort = false;
  controller.OnWait(Wait::kHeldStart);
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  EXPECT_EQ(controller.Request().files, FileChoice::kMatroska);
}

TEST(OverwriteQuestion, ListsTwelveFilesAndCountsTheRest) {
  ExistingOutputs existing;
  for (int i = 0; i < 15; ++i) existing.files.push_back(std::to_string(i));
  const Question question = OverwriteQuestion(existing);
  EXPECT_EQ(question.files.size(), kListedFiles);
  EXPECT_EQ(question.moreFiles, 3u);
  EXPECT_EQ(question.answers,
            (std::vector<Answer>{Answer::kReplace, Answer::kSkip, Answer::kCancel}));
}

// What the window saw of the job overrules a "Done!"; the box tells how the job ended.
TEST_F(JobControllerTest, TheLastBoxTellsHowTheJobEnded) {
  struct Case {
    const char* name;
    MovieSelection marks;
    bool abort, error;
    JobOutcome reported;
    JobOutcome shown;
    bool warning, explainStop, offerFolder;
  };
  const std::vector<Case> cases{
      {"complete", Marks({1}), false, false, JobOutcome::kComplete, JobOutcome::kComplete, false,
       false, true},
      {"an error shown", Marks({1}), false, true, JobOutcome::kComplete, JobOutcome::kIncomplete,
       true, false, true},
      {"aborted", Marks({1}), true, false, JobOutcome::kComplete, JobOutcome::kIncomplete, true,
       true, true},
      {"aborted and incomplete", Marks({1}), true, false, JobOutcome::kIncomplete,
       JobOutcome::kIncomplete, true, true, true},
      {"incomplete", Marks({1}), false, false, JobOutcome::kIncomplete, JobOutcome::kIncomplete,
       true, false, true},
      {"nothing marked", Marks({}), false, false, JobOutcome::kNothingMarked,
       JobOutcome::kNothingMarked, true, false, false},
  };
  for (const Case& c : cases) {
    view.outcomes.clear();
    view.opened.clear();
    view.attention = 0;
    view.openFolder = true;
    StartHeld(c.marks);
    if (c.error) controller.OnJobMessage("Movie 02: damaged.", MessageKind::kError);
    if (c.abort) controller.OnAbort();
    controller.OnJobEnded();
    JobResult result;
    result.outcome = c.reported;
    result.text = "the last message";
    controller.OnJobResult(result);
    controller.OnAbort();
    ASSERT_TRUE(ui.RunUntilWorkerEnds());
    ASSERT_EQ(view.outcomes.size(), 1u) << c.name;
    const OutcomeBox& box = view.outcomes[0];
    EXPECT_EQ(box.text, "the last message") << c.name;
    EXPECT_EQ(box.outcome, c.shown) << c.name;
    EXPECT_EQ(box.warning, c.warning) << c.name;
    EXPECT_EQ(box.explainStop, c.explainStop) << c.name;
    EXPECT_EQ(box.offerFolder, c.offerFolder) << c.name;
    EXPECT_EQ(view.opened, std::vector<std::filesystem::path>{folder.Path() / "out"}) << c.name;
    // Once the box is gone the window still tells how the job ended.
    const char* bar = c.shown == JobOutcome::kComplete     ? "1/1   100%"
                      : c.shown == JobOutcome::kIncomplete ? "0% stopped"
                                                           : "0%";
    EXPECT_EQ(view.bar.back(), bar) << c.name;
    EXPECT_EQ(view.lines.back(), "the last message|") << c.name;
    // Every end of a job asks for the user's attention, once.
    EXPECT_EQ(view.attention, 1) << c.name;
  }
}

// The finish stays in the window until the marks change or the next job begins; a start held
// behind the last box is that next job, and the finish is not shown over it.
TEST_F(JobControllerTest, TheFinishStaysUntilTheMarksChangeOrTheNextJob) {
  JobResult result;
  result.outcome = JobOutcome::kIncomplete;
  result.text = "Incomplete: 01.";
  StartHeld(Marks({0}));
  controller.OnAbort();
  controller.OnJobEnded();
  controller.OnJobResult(result);
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  EXPECT_EQ(view.lines, std::vector<std::string>{"Incomplete: 01.|"});
  EXPECT_EQ(view.bar.back(), "0% stopped");
  controller.OnMarksChanged();
  EXPECT_EQ(view.lines.back(), "|");
  EXPECT_EQ(view.bar.back(), "0%");
  // Cleared once: later changes of the marks leave the lines alone.
  const size_t shown = view.lines.size();
  controller.OnMarksChanged();
  EXPECT_EQ(view.lines.size(), shown);

  view.lines.clear();
  StartHeld(Marks({0}));
  controller.OnAbort();
  controller.OnJobEnded();
  view.whileBoxUp = [&] { controller.OnStart(Marks({0})); };
  controller.OnJobResult(result);
  view.whileBoxUp = nullptr;
  EXPECT_TRUE(view.lines.empty());
}

TEST_F(JobControllerTest, AStartDuringAnAbortedJobWaitsForItsWorker) {
  StartHeld(Marks({0}));
  controller.OnAbort();
  EXPECT_TRUE(view.startEnabled);
  drive->holdUntilAbort = true;
  controller.OnStart(Marks({0}));
  EXPECT_FALSE(view.startEnabled);
  EXPECT_TRUE(view.waits.count(Wait::kHeldStart));
  EXPECT_TRUE(controller.JobActive());
  // The aborted job's end leaves the button to the held start's job.
  EXPECT_FALSE(controller.OnJobEnded());
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  EXPECT_FALSE(view.startEnabled);
  controller.OnWait(Wait::kHeldStart);
  EXPECT_FALSE(view.waits.count(Wait::kHeldStart));
  while (!drive->waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(controller.WorkerRunning());
  // An abort drops a held start for good.
  controller.OnAbort();
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  controller.OnStart(Marks({0}));
  controller.OnAbort();
  EXPECT_FALSE(view.waits.count(Wait::kHeldStart));
}

TEST_F(JobControllerTest, TheDriveDialogOpensOnlyWithoutAJob) {
  controller.OnSelectDrive();
  EXPECT_EQ(view.driveDialogs, 1);
  WaitForContents();
  StartHeld(Marks({0}));
  controller.OnSelectDrive();
  EXPECT_EQ(view.boxes, std::vector<std::string>{"notice: busy"});
  // A job that has reported its end is only returning: the dialog waits for it.
  controller.OnJobEnded();
  controller.OnSelectDrive();
  EXPECT_TRUE(view.waits.count(Wait::kDriveDialog));
  controller.OnWait(Wait::kDriveDialog);
  EXPECT_EQ(view.driveDialogs, 1);
  controller.OnAbort();
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  controller.OnWait(Wait::kDriveDialog);
  EXPECT_EQ(view.driveDialogs, 2);
  EXPECT_FALSE(view.waits.count(Wait::kDriveDialog));
}

TEST_F(JobControllerTest, ClosingDuringAJobAsksAndThenWaitsForTheWorker) {
  EXPECT_TRUE(controller.MayClose());
  EXPECT_TRUE(view.questions.empty());
  StartHeld(Marks({0}));
  struct Case {
    std::deque<Answer> answers;
    bool mayClose;
  };
  for (const Case& c : {Case{{Answer::kNo}, false}, Case{{}, false}}) {
    view.answers = c.answers;
    EXPECT_EQ(controller.MayClose(), c.mayClose);
  }
  const Question& question = view.questions.back();
  EXPECT_EQ(question.kind, Question::Kind::kQuitDuringJob);
  EXPECT_EQ(question.defaultAnswer, Answer::kNo);
  EXPECT_EQ(question.escapeAnswer, Answer::kNo);
  // A second close while the question is up is that question.
  bool secondClose = true;
  view.whileBoxUp = [&] { secondClose = controller.MayClose(); };
  view.answers = {Answer::kYes};
  EXPECT_TRUE(controller.MayClose());
  EXPECT_FALSE(secondClose);
  view.whileBoxUp = nullptr;

  controller.CloseWhenEnded();
  EXPECT_TRUE(view.waits.count(Wait::kClose));
  ASSERT_TRUE(ui.RunUntilWorkerEnds());
  // While closing, the job shows nothing more and the start stays down.
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(view.attention, 0);
  EXPECT_FALSE(view.startEnabled);
  controller.OnStart(Marks({0}));
  EXPECT_FALSE(controller.JobActive());
  controller.OnWait(Wait::kClose);
  EXPECT_TRUE(view.closed);
}

}  // namespace
}  // namespace reelout
