#ifdef _WIN32
#include <windows.h>

#include "drive/aspi/aspi_system.h"

namespace reelout {

namespace {

using SupportInfoFunction = DWORD(__cdecl*)();
using SendCommandFunction = DWORD(__cdecl*)(void*);

class Win32AspiSystem : public AspiSystem {
 public:
  bool OpenLibrary(const char* name) override {
    library_ = LoadLibraryA(name);
    return library_ != nullptr;
  }

  bool FindEntryPoints(const char* supportInfoName, const char* sendCommandName) override {
    supportInfo_ = reinterpret_cast<SupportInfoFunction>(
        reinterpret_cast<void*>(GetProcAddress(library_, supportInfoName)));
    sendCommand_ = reinterpret_cast<SendCommandFunction>(
        reinterpret_cast<void*>(GetProcAddress(library_, sendCommandName)));
    return supportInfo_ && sendCommand_;
  }

  uint32_t SupportInfo() override { return supportInfo_ ? supportInfo_() : 0; }

  uint32_t SendCommand(void* srb) override { return sendCommand_ ? sendCommand_(srb) : 0xFF; }

  void CloseLibrary() override {
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
    supportInfo_ = nullptr;
    sendCommand_ = nullptr;
  }

  AspiEvent NewEvent() override { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }

  AspiWait WaitForEvent(AspiEvent event, uint32_t milliseconds) override {
    switch (WaitForSingleObject(event, milliseconds)) {
      case WAIT_OBJECT_0:
        return AspiWait::kSignalled;
      case WAIT_TIMEOUT:
        return AspiWait::kTimedOut;
      default:
        return AspiWait::kFailed;
    }
  }

  void DeleteEvent(AspiEvent event) override { CloseHandle(event); }

 private:
  HMODULE library_ = nullptr;
  SupportInfoFunction supportInfo_ = nullptr;
  SendCommandFunction sendCommand_ = nullptr;
};

}  // namespace

std::unique_ptr<AspiSystem> MakeWin32AspiSystem() {
  return std::make_unique<Win32AspiSystem>();
}

}  // namespace reelout
#endif
