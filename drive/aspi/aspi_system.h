#pragma once
// The calls of the ASPI backend into the ASPI library and the Windows kernel, behind one small
// interface so that the backend can be built and tested on any system.

#include <cstdint>
#include <memory>
#include <string>

namespace reelout {

using AspiEvent = void*;  // null: no event

enum class AspiWait { kSignalled, kTimedOut, kFailed };

class AspiSystem {
 public:
  virtual ~AspiSystem() = default;
  // Loads the library by name; false when it is not there.
  virtual bool OpenLibrary(const char* name) = 0;
  // Finds both entry points; false when either is missing.
  virtual bool FindEntryPoints(const char* supportInfoName, const char* sendCommandName) = 0;
  // GetASPI32SupportInfo: bits 8-15 the status, bits 0-7 the number of host adapters.
  virtual uint32_t SupportInfo() = 0;
  // SendASPI32Command with the address of one request block.
  virtual uint32_t SendCommand(void* srb) = 0;
  virtual void CloseLibrary() = 0;
  // CreateEventA: automatic reset, not signalled, no name. Null when none could be made.
  virtual AspiEvent NewEvent() = 0;
  virtual AspiWait WaitForEvent(AspiEvent event, uint32_t milliseconds) = 0;
  virtual void DeleteEvent(AspiEvent event) = 0;
};

#ifdef _WIN32
std::unique_ptr<AspiSystem> MakeWin32AspiSystem();
#endif

}  // namespace reelout
