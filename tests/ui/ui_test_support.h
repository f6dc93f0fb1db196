#pragma once
// What the desktop program's tests share: the application object, a script that answers the
// program's modal windows, mastered disc images, and drives a test can hold up.

#include <QApplication>
#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drive/image/image_drive.h"
#include "drive/selectable_drive.h"
#include "engine/parallel_job.h"
#include "engine/stop_flag.h"
#include "tests/support/temp_dir.h"
#include "ui/desktop/drive_choice.h"

class QAction;
class QDialog;
class QFileDialog;
class QInputDialog;
class QMenuBar;
class QMessageBox;

namespace reelout {
class CDriveSelectDlg;
}

namespace reelout::testing {

// The one application object of the test program (offscreen, made at the first call).
QApplication& App();

// Sees every modal window the program opens, records it and answers it.
class ModalScript {
 public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // What to do with the drive selection dialog; unset, it is cancelled.
  std::function<void(CDriveSelectDlg&)> onDriveDialog;
  // What to do with a file or folder chooser; unset, it is cancelled.
  std::function<void(QFileDialog&)> onFileDialog;
  // What to do with a number's input dialog; unset, it is cancelled.
  std::function<void(QInputDialog&)> onInputDialog;
  // What to do with a message box; unset, its default button is pressed (or it is accepted).
  std::function<void(QMessageBox&)> onMessage;

  std::vector<QString> messages;  // texts of the message boxes, in order
  std::vector<QString> titles;    // and their titles
  std::vector<int> icons;         // and their icons (QMessageBox::Icon)
  int driveDialogs = 0;
  int aboutBoxes = 0;

 private:
  void Answer(QDialog& dialog);
};

// Confirms the dialog's selection as the user would; when the dialog refuses it, leaves with Esc.
void ConfirmOrLeave(CDriveSelectDlg& select);

// The item of a menu of bar with the given text, or null.
QAction* MenuItem(QMenuBar& bar, const QString& text);

// A fresh folder, the current directory while the object lives.
class TemporaryWorkingDirectory {
 public:
  TemporaryWorkingDirectory();
  ~TemporaryWorkingDirectory();
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

// A sparse image of the first edition with the game's volume identifier; the first movie's
// frame index holds firstMovieSizes (records are not written: a job that reaches one has been
// told to stop). Every other movie's index is empty.
std::filesystem::path MasterImage(const std::filesystem::path& folder,
                                  const std::vector<uint32_t>& firstMovieSizes,
                                  const std::string& volumeId = "FINAL_FANTASY_X");

struct SelectedRows {
  std::vector<int> rows;
  // Per closing of the backend's device, how many listings had been made before it.
  std::vector<int> closedAfterListings;
};

// A CD/DVD backend that lists the given drive names, records what it is asked in selected
// (when given), and whatever row is chosen reads the image it was given (none: no disc).
class ListingDrive : public SelectableDrive {
 public:
  explicit ListingDrive(std::vector<std::string> rows, SelectedRows* selected = nullptr,
                        const std::filesystem::path& image = {})
      : rows_(std::move(rows)), selected_(selected), image_(image) {}

  bool IsReady() override { return image_.IsReady(); }
  const uint8_t* ReadSector(uint32_t lba) override { return Counted(image_.ReadSector(lba)); }
  const uint8_t* Read32Sectors(uint32_t lba) override { return Counted(image_.Read32Sectors(lba)); }
  const uint8_t* ReadSectors(uint32_t lba, uint32_t count) override {
    return Counted(image_.ReadSectors(lba, count));
  }
  uint32_t GetCapacity() override { return image_.GetCapacity(); }

  DriveListing ListDrives() override;
  bool SelectListedEntry(int row) override;
  bool SelectDevice(const std::string&) override { return false; }
  void CloseDevice() override;

  int listings = 0;

 private:
  // The image's failed sectors count as this drive's.
  const uint8_t* Counted(const uint8_t* data) {
    unreadSectors += image_.unreadSectors;
    image_.unreadSectors = 0;
    return data;
  }

  std::vector<std::string> rows_;
  SelectedRows* selected_;
  CImageDrive image_;
};

// A backend of one listed drive whose readiness test waits until the test opens the gate, or
// until the job is asked to stop (unless holdThroughAbort), so a test can act while a worker
// is in its disc checks.
class GatedImageDrive : public ListingDrive {
 public:
  explicit GatedImageDrive(const std::filesystem::path& image)
      : ListingDrive({"(E:) gated"}, nullptr, image) {}
  bool IsReady() override;
  void Open() { open_.store(true); }
  bool Waiting() const { return waiting_.load(); }
  std::atomic<bool> holdThroughAbort{false};
  // Whether the job is asked to stop; set before the job starts.
  std::function<bool()> stopAsked = [] { return false; };

 private:
  std::atomic<bool> open_{false};
  std::atomic<bool> waiting_{false};
  std::atomic<bool> contentsRead_{false};
};

// Drives over an image whose every read waits until the drive is told to stop: the workers of
// a parallel job held in their movies. Outlives the job.
class HeldReads {
 public:
  ParallelJob::DriveOpener Opener(const std::filesystem::path& image, const StopFlag& stop);
  // How many of the drives have begun to wait.
  int Held() const { return held_.load(); }

 private:
  class Drive;
  std::atomic<int> held_{0};
};

// A backend factory for ListingDrive; selections are recorded in selected, and every row reads
// image (none: no disc).
// The image in use, as the dialogs show it; empty while a drive is.
QString CurrentImage(const DriveChoice& drives);

DriveChoice::BackendFactory ListingBackend(std::vector<std::string> rows, SelectedRows& selected,
                                           const std::filesystem::path& image = {});

}  // namespace reelout::testing
