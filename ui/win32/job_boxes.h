#pragma once
// The boxes around a job: the questions (files would be overwritten, which a plain message box
// cannot ask, and the window is closed during a job), and the job's last box, which tells how it
// ended and offers to open the output folder.

#include <windows.h>

#include "ui/desktop/desktop_view.h"
#include "ui/win32/resources.h"

namespace reelout {

// The answer the user gave; the escape answer when the box was closed.
Answer AskQuestion(const Resources& resources, HWND owner, const Question& question);

// True when the user asks for the output folder.
bool ShowOutcomeBox(const Resources& resources, HWND owner, const OutcomeBox& box);

}  // namespace reelout
