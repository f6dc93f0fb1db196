#pragma once
// The drive selection dialog: the drives of the system's backend in a drop-down list whose
// field also takes the path of a disc image, typed or browsed for.

#include <windows.h>

#include <string>

#include "ui/desktop/drive_dialog.h"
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
  // A refusal in the interface's language.
  std::wstring RefusalText(const SourceRefusal& refusal) const;
  void OnBrowse();

  const Resources& resources_;
  DriveChoice& drives_;
  std::wstring typedSource_;
  DriveDialog choice_;
  HWND dialog_ = nullptr;
  HWND driveList_ = nullptr;
};

}  // namespace reelout
