/*
 * Runs the shell's file dialog in folder mode and returns the picked path, or nothing as soon as a
 * required step fails. COM must already be initialised on the calling thread.
 */
#include "ui/win32/folder_chooser.h"

#include <shobjidl.h>

namespace reelout {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename Interface>
struct Released {
  Interface* pointer = nullptr;
  ~Released() {
    if (pointer) pointer->Release();
  }
};

}  // namespace

std::optional<std::filesystem::path> ChooseFolder(HWND owner, const std::wstring& title,
                                                  const std::filesystem::path& start) {
  Released<IFileOpenDialog> chooser;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&chooser.pointer)))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  // Read first so that the flags below add to the defaults instead of replacing them.
  chooser.pointer->GetOptions(&options);
  chooser.pointer->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                              FOS_NOCHANGEDIR);
  if (!title.empty()) chooser.pointer->SetTitle(title.c_str());
  Released<IShellItem> folder;
  // A start folder that cannot be resolved only leaves the dialog to open where the system
  // decides.
  if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                            reinterpret_cast<void**>(&folder.pointer)))) {
    chooser.pointer->SetFolder(folder.pointer);
  }
  // Cancelling also comes back as a failure code here.
  if (FAILED(chooser.pointer->Show(owner))) return std::nullopt;
  Released<IShellItem> picked;
  if (FAILED(chooser.pointer->GetResult(&picked.pointer))) return std::nullopt;
  PWSTR path = nullptr;
  if (FAILED(picked.pointer->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
  std::filesystem::path chosen(path);
  // The shell allocated the string; chosen holds its own copy by now.
  CoTaskMemFree(path);
  return chosen;
}

}  // namespace reelout
