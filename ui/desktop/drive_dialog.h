#pragma once
// What the drive selection dialog decides: the rows it lists, whether the field names one of
// them, and whether what the user confirms can be read as the game's disc, with what is wrong
// when it cannot. The dialog stays up after a refusal, so the user can try again.

#include <string>
#include <vector>

#include "drive/selectable_drive.h"
#include "engine/disc_check.h"
#include "ui/desktop/drive_choice.h"

namespace reelout {

struct SourceRefusal {
  enum class Kind {
    kNone,         // the source is a known edition of the game's disc
    kUnusable,     // detail: the typed text, which names no image or drive that opens
    kNoDisc,       // no disc in the drive, or it cannot be read
    kOtherDisc,    // detail: the disc's volume identifier, its bytes as they stand (Latin-1)
    kUnknownSize,  // detail: the disc's sector count, which fits no edition
    kNotImage,     // a file typed that holds no ISO 9660 volume: no disc image at all
  };
  Kind kind = Kind::kNone;
  std::string detail;

  explicit operator bool() const { return kind != Kind::kNone; }
};

// What is wrong with a checked source; kNone when the check found an edition.
SourceRefusal SourceProblem(const DiscCheck& check);

class DriveDialog {
 public:
  explicit DriveDialog(DriveChoice& drives) : drives_(drives) {}

  // Every showing starts from no device: the drive chosen before is given up here, and only a
  // confirmed row opens one again. Returns the rows to list.
  const std::vector<std::string>& Open();
  const std::vector<std::string>& Rows() const { return listing_.rows; }
  // The row selected when the dialog opens.
  int FirstRow() const { return listing_.selectedRow; }
  // The row the field stands for: row when the field shows exactly its text, else -1 (typing
  // leaves no row selected).
  int RowShown(int row, const std::string& fieldText) const;
  // Confirms the row (when 0 or more) or else the source typed (UTF-8, surrounding white space
  // ignored), then checks the disc; the choice stands only when nothing is refused, and
  // otherwise the dialog stays up with the refusal shown.
  SourceRefusal Confirm(int row, const std::string& typed);

 private:
  DriveChoice& drives_;
  DriveListing listing_;
};

}  // namespace reelout
