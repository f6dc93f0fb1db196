#pragma once
// The two boxes around a job that a plain message box cannot make: the question before a job
// would overwrite files, and the job's last box, which tells how it ended and offers to open the
// output folder.

#include <windows.h>

#include <string>
#include <vector>

#include "engine/job_outcome.h"
#include "ui/win32/resources.h"

namespace reelout {

enum class OverwriteAnswer { kReplace, kSkip, kCancel };

// files: the names of the files there already (UTF-8).
OverwriteAnswer AskBeforeOverwriting(const Resources& resources, HWND owner,
                                     const std::vector<std::string>& files);

// text: the job's last message. No icon for a complete job, a warning otherwise; explainStop
// adds that the listed movies' files end where they stopped. True when the user asks for the
// output folder.
bool ShowOutcomeBox(const Resources& resources, HWND owner, const std::wstring& text,
                    JobOutcome outcome, bool explainStop);

}  // namespace reelout
