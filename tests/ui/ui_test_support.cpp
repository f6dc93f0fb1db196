/*
 * Lets the desktop program's tests run without a screen or a user. Modal dialogs reach
 * ModalScript::Answer through a process-wide hook, which records them and closes them by a test's
 * callback or a default. The drives stand in for real hardware: ListingDrive reports made-up rows
 * over a disc image, while GatedImageDrive and HeldReads block worker threads by polling atomics
 * every 2 ms until a test lets them go.
 */
#include "tests/ui/ui_test_support.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/catalogue.h"
#include "tools/mkdisc/disc_image.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/drive_select_dialog.h"
#include "ui/qt/modal_hook.h"

namespace reelout::testing {

QApplication& App() {
  // QApplication keeps a reference to argc and uses argv for its whole life, so both are static.
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  // Also when run by hand, outside the test runner that sets it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never deleted, so no QApplication destructor runs at exit. The platform variable must be set
  // before this, as the constructor reads it.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

ModalScript::ModalScript() {
  App();
  // The hook holds this, so the destructor has to clear it. There is one hook: a second script
  // alive at once would replace this one, and its end would leave none.
  SetModalHook([this](QDialog& dialog) { Answer(dialog); });
}

ModalScript::~ModalScript() {
  SetModalHook({});
}

// A file chooser or input dialog without a callback fails its && test and falls through to the
// final reject().
void ModalScript::Answer(QDialog& dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
    messages.push_back(box->text());
    titles.push_back(box->windowTitle());
    icons.push_back(box->icon());
    if (onMessage) {
      onMessage(*box);
    } else if (box->defaultButton()) {
      box->defaultButton()->click();
    } else {
      box->accept();
    }
  } else if (auto* select = qobject_cast<CDriveSelectDlg*>(&dialog)) {
    ++driveDialogs;
    if (onDriveDialog) {
      onDriveDialog(*select);
    } else {
      select->reject();
    }
  } else if (auto* chooser = qobject_cast<QFileDialog*>(&dialog); chooser && onFileDialog) {
    onFileDialog(*chooser);
  } else if (auto* input = qobject_cast<QInputDialog*>(&dialog); input && onInputDialog) {
    onInputDialog(*input);
  } else if (qobject_cast<CAboutDlg*>(&dialog)) {
    ++aboutBoxes;
    dialog.accept();
  } else {
    dialog.reject();
  }
}

void ConfirmOrLeave(CDriveSelectDlg& select) {
  select.SelectButton().click();
  // An accepted dialog has hidden itself; one still visible refused the selection and would keep
  // its modal loop running.
  if (select.isVisible()) select.reject();
}

QAction* MenuItem(QMenuBar& bar, const QString& text) {
  for (QAction* menu : bar.actions()) {
    // Looks one level deep and compares the whole text, including any '&' mnemonic. Each action of
    // the bar must carry a menu.
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == text) return item;
    }
  }
  return nullptr;
}

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.Path());
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
  // Runs before dir_ is destroyed, so the process has already left the folder by then.
  std::filesystem::current_path(previous_);
}

std::filesystem::path MasterImage(const std::filesystem::path& folder,
                                  const std::vector<uint32_t>& firstMovieSizes,
                                  const std::string& volumeId) {
  const DiscEdition& edition = discEditions[0];
  std::filesystem::path path = folder / "disc.iso";
  mkdisc::DiscImage image;
  bool written = image.Create(path, edition.sectorCount, volumeId) &&
                 image.Write(edition.startSectors[0], mkdisc::BuildIndexSectors(firstMovieSizes));
  // Close() comes first in the condition so that it runs even after a failed write. Any failure
  // gives an empty path.
  return image.Close() && written ? path : std::filesystem::path();
}

class HeldReads::Drive : public CImageDrive {
 public:
  Drive(const std::filesystem::path& image, std::atomic<int>& held, const StopFlag& stop)
      : CImageDrive(image), held_(held), stop_(stop) {}
  const uint8_t* ReadSector(uint32_t lba) override { return Wait(CImageDrive::ReadSector(lba)); }
  const uint8_t* Read32Sectors(uint32_t lba) override {
    return Wait(CImageDrive::Read32Sectors(lba));
  }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    return Wait(CImageDrive::ReadSectors(lba, count));
  }

 private:
  const uint8_t* Wait(const uint8_t* data) {
    // The exchange counts a drive at its first read only, so Held() gives drives, not reads.
    if (!counted_.exchange(true)) ++held_;
    while (!stop_.Requested()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return data;
  }
  std::atomic<int>& held_;
  const StopFlag& stop_;
  std::atomic<bool> counted_{false};
};

ParallelJob::DriveOpener HeldReads::Opener(const std::filesystem::path& image,
                                           const StopFlag& stop) {
  // The image path is copied, but this and stop are not: both must outlive the opener and its
  // drives.
  return [this, image, &stop] { return std::make_unique<Drive>(image, held_, stop); };
}

bool GatedImageDrive::IsReady() {
  // The drive dialog's own check on confirming is not held, nor the read of the disc's
  // contents that follows it; only the job's is.
  if (QThread::currentThread() == App().thread() || !contentsRead_.exchange(true)) {
    return ListingDrive::IsReady();
  }
  waiting_.store(true);
  // With holdThroughAbort set, only Open() ends the wait. The gate never closes again, so later
  // calls pass straight through.
  while (!open_.load() && (holdThroughAbort.load() || !stopAsked())) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  waiting_.store(false);
  return ListingDrive::IsReady();
}

DriveListing ListingDrive::ListDrives() {
  ++listings;
  DriveListing listing{rows_};
  // The placeholder is not added to rows_, so selecting row 0 of an empty list still fails.
  if (rows_.empty()) listing.rows.emplace_back("C/DVD-ROM is not available.");
  return listing;
}

bool ListingDrive::SelectListedEntry(int row) {
  // Recorded before the range check, so refused rows appear too.
  if (selected_) selected_->rows.push_back(row);
  return row >= 0 && static_cast<size_t>(row) < rows_.size();
}

void ListingDrive::CloseDevice() {
  // Listing, closing, listing twice and closing again records 1, then 3.
  if (selected_) selected_->closedAfterListings.push_back(listings);
}

QString CurrentImage(const DriveChoice& drives) {
  return QString::fromStdU16String(drives.CurrentImage().u16string());
}

DriveChoice::BackendFactory ListingBackend(std::vector<std::string> rows, SelectedRows& selected,
                                           const std::filesystem::path& image) {
  // Each call builds a new drive from copies of rows and image, but all share selected, which must
  // outlive them.
  return
      [rows, &selected, image] { return std::make_unique<ListingDrive>(rows, &selected, image); };
}

}  // namespace reelout::testing

// Under LeakSanitizer: the font library keeps caches for the life of the process by design.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
