/*
 * Runs the shared desktop option parser for the Win32 program and copies its result field by
 * field, widening the two UTF-8 paths on the way.
 */
#include "ui/win32/command_line.h"

#include "options/desktop_options.h"
#include "options/wide_text.h"

namespace reelout {

AppArguments ParseArguments(const std::vector<std::string>& arguments) {
  const options::DesktopOptions parsed =
      options::ParseDesktopOptions(arguments, options::DesktopProgram::kWin32);
  AppArguments taken;
  taken.imagePath = options::WideFromUtf8(parsed.imagePath);
  taken.outputFolder = options::WideFromUtf8(parsed.output);
  // With no count given, jobs becomes 0.
  taken.jobs = parsed.jobs.value_or(0);
  taken.names = parsed.names;
  taken.help = parsed.help;
  taken.version = parsed.version;
  taken.error = parsed.error;
  return taken;
}

}  // namespace reelout
