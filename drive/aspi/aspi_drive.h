#pragma once
// Backend over the ASPI for Win32 library, for the Windows systems outside the NT family.

#include <cstdint>
#include <memory>

#include "drive/aspi/aspi_system.h"
#include "drive/aspi/aspi_transport.h"
#include "drive/scsi_drive.h"

namespace reelout {

class CAspiDrive : public ScsiDrive {
 public:
  // A missing or unusable library is the drive's Failure(); its messages while a command runs
  // go where SetMessageHandler says.
  explicit CAspiDrive(std::unique_ptr<AspiSystem> system);

  void SelectTarget(uint8_t adapter, uint8_t target, uint8_t lun) {
    Open({{}, adapter, target, lun});
  }
  uint8_t AdapterCount() const { return Aspi().AdapterCount(); }
  size_t ParkedRequests() const { return Aspi().ParkedRequests(); }

 private:
  const AspiTransport& Aspi() const { return static_cast<const AspiTransport&>(Transport()); }
};

}  // namespace reelout
