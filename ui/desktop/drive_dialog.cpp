#include "ui/desktop/drive_dialog.h"

#include <string_view>

#include "drive/selectable_drive.h"
#include "engine/utf8_path.h"

namespace reelout {

namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1));
}

// ISO 9660's primary volume descriptor: sector 16, its standard identifier after the type byte.
constexpr uint32_t kVolumeDescriptorSector = 16;
constexpr std::string_view kStandardIdentifier = "CD001";

bool HoldsVolume(CDiscDrive& drive) {
  const uint8_t* sector = drive.ReadSector(kVolumeDescriptorSector);
  return sector && std::string_view(reinterpret_cast<const char*>(sector) + 1,
                                    kStandardIdentifier.size()) == kStandardIdentifier;
}

}  // namespace

SourceRefusal SourceProblem(const DiscCheck& check) {
  using Kind = SourceRefusal::Kind;
  if (check.edition) return {};
  if (!check.ready) return {Kind::kNoDisc, {}};
  if (std::string_view(check.failure) == "It's not FFX disc.") {
    return {Kind::kOtherDisc, Trimmed(check.volumeId)};
  }
  return {Kind::kUnknownSize, std::to_string(check.sectors)};
}

const std::vector<std::string>& DriveDialog::Open() {
  drives_.CloseBackendDevice();
  listing_ = drives_.Backend().ListDrives();
  return listing_.rows;
}

int DriveDialog::RowShown(int row, const std::string& fieldText) const {
  const bool shown =
      row >= 0 && row < static_cast<int>(listing_.rows.size()) && listing_.rows[row] == fieldText;
  return shown ? row : -1;
}

SourceRefusal DriveDialog::Confirm(int row, const std::string& typed) {
  if (row >= 0) {
    // The placeholder row stands for no drive: nothing there can be read.
    if (!drives_.SelectRow(row)) return {SourceRefusal::Kind::kNoDisc, {}};
  } else {
    const std::string text = Trimmed(typed);
    if (!drives_.SelectSource(Utf8Path(text))) return {SourceRefusal::Kind::kUnusable, text};
  }
  // The job checks the disc again; this check only spares the user a start that cannot work.
  SourceRefusal refusal = SourceProblem(CheckDisc(*drives_.Current()));
  // A file of any other kind reads as a disc without a volume name; the user is better told
  // that it is no disc image. A drive's disc is a disc whatever it holds.
  const bool image = row < 0 && !drives_.CurrentImage().empty();
  if (refusal.kind == SourceRefusal::Kind::kOtherDisc && image &&
      !HoldsVolume(*drives_.Current())) {
    refusal = {SourceRefusal::Kind::kNotImage, {}};
  }
  return refusal;
}

}  // namespace reelout
