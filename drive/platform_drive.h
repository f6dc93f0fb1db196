#pragma once
// The real-drive backend of this system, for the front ends.

#include <cstdint>
#include <memory>

#include "drive/drive_front_end.h"
#include "drive/selectable_drive.h"

namespace reelout {

enum class DriveBackend { kSg, kPassThrough, kAspi };

// Windows: the pass-through backend on the NT platform (platform id 2), ASPI on any other.
DriveBackend BackendForPlatform(uint32_t platformId);

// Linux: the SCSI generic backend; Windows: chosen by the platform the system reports. The
// front end serves the backend's messages and its request to close (the ASPI backend's).
std::unique_ptr<SelectableDrive> CreatePlatformDrive(DriveFrontEnd frontEnd = {});

}  // namespace reelout
