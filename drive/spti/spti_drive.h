#pragma once
// Windows NT backend: the SCSI commands go through the pass-through requests of a drive
// letter's volume device "\\.\E:".

#include <memory>

#include "drive/scsi_drive.h"
#include "drive/spti/spti_system.h"
#include "drive/spti/spti_transport.h"

namespace reelout {

class CSptiDrive : public ScsiDrive {
 public:
  explicit CSptiDrive(std::unique_ptr<SptiSystem> system)
      : ScsiDrive(std::make_unique<SptiTransport>(std::move(system))) {}

  // Opens the volume device of a drive letter.
  bool SelectDriveLetter(char letter) { return Open({VolumeDevicePath(letter)}); }
};

}  // namespace reelout
