#pragma once
// The drive selection dialog: the drives of the system's backend in a drop-down list whose
// field also takes the path of a disc image, typed or browsed for.

#include <windows.h>

#include <string>

#include "drive/selectable_drive.h"
#include "engine/disc_check.h"
#include "ui/win32/drive_choice.h"
#include "ui/win32/resources.h"

namespace reelout {

class CDriveSelectDlg {
 public:
  // typedSource: shown in the field when the dialog opens (the image in use, if any).
  CDriveSelectDlg(const Resources& resources, DriveChoice& drives, std::wstring typedSource);
  CDriveSelectDlg(const CDriveSelectDlg&) = delete;
  CDriveSelectDlg& operator=(const CDriveSelectDlg&) = delete;

  // Runs the dialog modally; true when a drive or an image was chosen.
  bool Run(HWND owner);

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog(HWND dialog);
  // Confirms what the field shows: the row it names, else the image or drive typed there. A
  // source that is not the game's disc is refused with what is wrong, and the dialog stays.
  void OnSelect();
  void Refuse(const std::wstring& text);
  // Empty when the check found an edition.
  std::wstring SourceProblem(const DiscCheck& check) const;
  void OnBrowse();
  std::wstring FieldText() const;
  // The listed row the field shows; -1 when it shows anything else, as after typing.
  int SelectedRow() const;

  const Resources& resources_;
  DriveChoice& drives_;
  std::wstring typedSource_;
  HWND dialog_ = nullptr;
  HWND driveList_ = nullptr;
};

}  // namespace reelout
