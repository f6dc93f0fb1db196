/*
 * Builds the SCSI drive on an ASPI transport, which must not show messages while constructing.
 */
#include "drive/aspi/aspi_drive.h"

namespace reelout {

CAspiDrive::CAspiDrive(std::unique_ptr<AspiSystem> system)
    : ScsiDrive(std::make_unique<AspiTransport>(
          std::move(system), [this](const std::string& text) { ShowMessage(text); })) {}

}  // namespace reelout
