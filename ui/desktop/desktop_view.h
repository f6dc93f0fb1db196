#pragma once
// What the desktop logic asks of a window: each toolkit draws these in its own way, with the
// texts of its own language files, and decides nothing of them itself.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/disc_contents.h"
#include "engine/job_outcome.h"
#include "engine/job_ui.h"
#include "ui/desktop/job_progress_display.h"
#include "ui/desktop/job_time_display.h"

namespace reelout {

enum class Answer { kYes, kNo, kReplace, kSkip, kCancel };

struct Question {
  enum class Kind {
    kOverwrite,      // the marked movies' files are in the output folder already
    kQuitDuringJob,  // the window is closed while a job runs
  };
  Kind kind = Kind::kQuitDuringJob;
  // kOverwrite: the first of the files there (UTF-8), and how many more there are.
  std::vector<std::string> files;
  size_t moreFiles = 0;
  std::vector<Answer> answers;
  // Enter's answer, and Esc's or the close box's.
  Answer defaultAnswer = Answer::kNo;
  Answer escapeAnswer = Answer::kNo;
};

// The box that tells how a job ended.
struct OutcomeBox {
  std::string text;  // the job's last message: "Done!", "Incomplete: 05, 22.", ...
  JobOutcome outcome = JobOutcome::kComplete;
  bool warning = false;      // with a warning icon; a complete job has none
  bool explainStop = false;  // the listed movies' files end where the abort stopped them
  bool offerFolder = false;  // a button that opens the output folder
};

// A box the window shows of its own, not a message of the job.
enum class Notice {
  kFolderUnusable,  // the output folder cannot be made
  kDriveBusy,       // the drive cannot be changed while a job runs
  kEjectFailed,     // the drive did not open its tray after the job
};

// What the window waits for with a timer of its own, asking JobController::OnWait as it runs.
enum class Wait {
  kHeldStart,    // a start held while the aborted worker ends
  kDriveDialog,  // a drive dialog asked for while the ended job's worker returns
  kClose,        // closing, once the stopped worker has ended
  kDisc,         // the disc's contents being read, or an eject waiting for the job's worker
};

class DesktopView {
 public:
  virtual ~DesktopView() = default;
  // A message of the job, in a modal box: an error's with a stop icon.
  virtual void ShowJobMessage(const std::string& text, MessageKind kind) = 0;
  // folder: the output folder, for kFolderUnusable.
  virtual void ShowNotice(Notice notice, const std::filesystem::path& folder) = 0;
  // Modal; the answer the user gave, the escape answer when the box was closed.
  virtual Answer Ask(const Question& question) = 0;
  // Modal; true when the user asks for the output folder.
  virtual bool ShowOutcome(const OutcomeBox& box) = 0;
  // The job has ended: a window that is not in front has its taskbar entry flash until the
  // user turns to it; one in front does nothing.
  virtual void DrawAttention() = 0;
  virtual void SetStartEnabled(bool enabled) = 0;
  virtual void ShowProgress(const JobProgressDisplay& progress) = 0;
  // The line of the job's time under the bar and the share done in the title, while shown.
  virtual void ShowJobTime(const JobTimeDisplay& time) = 0;
  // Writes the two status lines (UTF-8), as the job does while it runs.
  virtual void ShowStatusLines(const std::string& line1, const std::string& line2) = 0;
  virtual void OpenFolder(const std::filesystem::path& folder) = 0;
  // Runs the drive selection dialog modally.
  virtual void RunDriveDialog() = 0;
  // The disc's contents as far as they are known: each read movie's length and size in its
  // row's tip, the rows of movies with no frames greyed and unmarked, and the line of the
  // marked movies (contents_texts.h). Nothing read (a new disc, a failed read) shows nothing of
  // it.
  virtual void ShowContents(const DiscContents& contents) = 0;
  // Whether the eject after a job can be chosen: for a drive, not for a disc image.
  virtual void ShowEjectAvailable(bool available) = 0;
  // Ends the window (and so the program).
  virtual void CloseWindow() = 0;
  virtual void StartWait(Wait wait) = 0;
  virtual void StopWait(Wait wait) = 0;
};

}  // namespace reelout
