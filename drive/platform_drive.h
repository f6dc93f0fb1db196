#pragma once
// The real-drive backend of this system, for the front ends.

#include <cstdint>
#include <memory>

#include "drive/selectable_drive.h"

namespace reelout {

enum class DriveBackend { kSg, kPassThrough, kAspi };

// Windows: the pass-through backend on the NT platform (platform id 2), ASPI on any other.
DriveBackend BackendForPlatform(uint32_t platformId);

// Linux: the SCSI generic backend; Windows: chosen by the platform the system reports. The
// front end then reads its Failure() and gives it a message handler.
std::unique_ptr<SelectableDrive> CreatePlatformDrive();

}  // namespace reelout
