#pragma once
// Linux backend: the SCSI commands go through the SCSI generic SG_IO request on the CD/DVD
// device files /dev/sr0, /dev/sr1, ...

#include <memory>

#include "drive/scsi_drive.h"
#include "drive/sg/sg_system.h"
#include "drive/sg/sg_transport.h"

namespace reelout {

class CSgDrive : public ScsiDrive {
 public:
  explicit CSgDrive(std::unique_ptr<SgSystem> system)
      : ScsiDrive(std::make_unique<SgTransport>(std::move(system))) {}
};

}  // namespace reelout
