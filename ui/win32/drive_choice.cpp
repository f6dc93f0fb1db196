/*
 * Sorts typed text into a device or an image path and hands it to SourceChoice. The system backend
 * comes from a factory that keeps its own copy of the front end's callbacks.
 */
#include "ui/win32/drive_choice.h"

#include <cwctype>

#include "drive/platform_drive.h"
#include "ui/win32/text.h"

namespace reelout {

namespace {

// "E:" or "E:\": a whole drive rather than a folder or a file on it.
bool IsDriveLetter(const std::wstring& text) {
  // The length is tested before any indexing. "E:" and "E:\" pass; "E:\films", with eight
  // characters, counts as a path.
  const bool letter = text.size() >= 2 && std::iswalpha(text[0]) && text[1] == L':';
  return letter && (text.size() == 2 || (text.size() == 3 && text[2] == L'\\'));
}

std::unique_ptr<SelectableDrive> MakeSystemDrive(const DriveChoice::FrontEnd& frontEnd) {
  std::unique_ptr<SelectableDrive> drive = CreatePlatformDrive();
  drive->SetMessageHandler(frontEnd.showMessage);
  const std::string failure = DriveFailureMessage(drive->Failure());
  if (!failure.empty()) {
    frontEnd.showMessage(failure);
    frontEnd.closeMainWindow();
  }
  return drive;
}

}  // namespace

DriveChoice::DriveChoice(FrontEnd frontEnd)
    : SourceChoice([frontEnd = std::move(frontEnd)] { return MakeSystemDrive(frontEnd); }) {}

std::wstring DriveChoice::CurrentImage() const {
  return ImagePath().wstring();
}

bool DriveChoice::SelectSource(const std::wstring& text) {
  // Cut to two characters, so both forms name the same device.
  if (IsDriveLetter(text)) return SelectDevice(Narrow(text.substr(0, 2)));
  return SelectImage(std::filesystem::path(text));
}

}  // namespace reelout
