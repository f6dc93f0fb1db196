/*
 * Reaches the ASPI library through a DLL loaded at run time, and its completion events through
 * kernel calls. The entry points are looked up in the module that OpenLibrary stored, so that call
 * comes first. CloseLibrary clears the module and both pointers together, after which the two
 * library calls return fixed values instead of jumping into unloaded code.
 */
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
    aspiLibrary = LoadLibraryA(name);
    return aspiLibrary != nullptr;
  }

  bool FindEntryPoints(const char* supportInfoName, const char* sendCommandName) override {
    getSupportInfo = reinterpret_cast<SupportInfoFunction>(
        reinterpret_cast<void*>(GetProcAddress(aspiLibrary, supportInfoName)));
    sendCommand = reinterpret_cast<SendCommandFunction>(
        reinterpret_cast<void*>(GetProcAddress(aspiLibrary, sendCommandName)));
    // When this is false the module stays loaded until CloseLibrary.
    return getSupportInfo && sendCommand;
  }

  // Without the entry point, 0 reads as no adapters.
  uint32_t SupportInfo() override { return getSupportInfo ? getSupportInfo() : 0; }

  uint32_t SendCommand(void* srb) override { return sendCommand ? sendCommand(srb) : 0xFF; }

  void CloseLibrary() override {
    if (aspiLibrary) FreeLibrary(aspiLibrary);
    aspiLibrary = nullptr;
    getSupportInfo = nullptr;
    sendCommand = nullptr;
  }

  // Automatic reset means a successful wait also clears the event, so it can be waited on again
  // without a reset call.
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
  HMODULE aspiLibrary = nullptr;
  SupportInfoFunction getSupportInfo = nullptr;
  SendCommandFunction sendCommand = nullptr;
};

}  // namespace

std::unique_ptr<AspiSystem> MakeWin32AspiSystem() {
  return std::make_unique<Win32AspiSystem>();
}

}  // namespace reelout
#endif
